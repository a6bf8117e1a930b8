#include "TrayTooltips.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

void CloseTrayTooltips() {
  const HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (tray == nullptr) return;
  DWORD trayProcess = 0;
  GetWindowThreadProcessId(tray, &trayProcess);
  std::vector<HWND> tooltips;
  for (HWND tooltip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tooltip != nullptr;
       tooltip = FindWindowExW(nullptr, tooltip, TOOLTIPS_CLASSW, nullptr)) {
    DWORD process = 0;
    GetWindowThreadProcessId(tooltip, &process);
    if (process == trayProcess) tooltips.push_back(tooltip);
  }
  // Sent, not posted, so that the next launch meets none of them; a notification area that
  // stops answering is left to its own.
  constexpr UINT kPatienceMs = 5000;
  for (const HWND tooltip : tooltips) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(tooltip, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, kPatienceMs, &answer);
  }
}
