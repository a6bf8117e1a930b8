// tray-icons: the icons that Wine's notification area shows, with their tips. Wine's tray keeps
// one tooltip tool per icon, whose rectangle is empty once the icon has gone; the tools are read
// through memory borrowed in the tray's process, since the tooltip messages carry pointers. The
// tray is a 64-bit process, so only the 64-bit build can read its records. has-icon asks the
// tray itself, which both builds can: a change of nothing to an icon succeeds only while it exists.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include "E2eCommands.h"
#include "framework/OwnedHandle.h"

#ifdef _WIN64

namespace {

struct RemoteMemory {
  RemoteMemory(HANDLE process, SIZE_T size)
      : process(process),
        address(static_cast<BYTE*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))) {}
  ~RemoteMemory() {
    if (address != nullptr) VirtualFreeEx(process, address, 0, MEM_RELEASE);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  HANDLE process;
  BYTE* address;
};

constexpr SIZE_T TEXT_OFFSET = 1024;
constexpr SIZE_T TEXT_UNITS = 512;

// The tip of tool `index`; false when the icon behind it is not shown.
bool ReadTool(HWND tooltip, HANDLE process, RemoteMemory& memory, LRESULT index, std::wstring& tip) {
  TTTOOLINFOW info = {};
  info.cbSize = sizeof info;
  info.lpszText = reinterpret_cast<LPWSTR>(memory.address + TEXT_OFFSET);
  const wchar_t empty = 0;
  WriteProcessMemory(process, memory.address, &info, sizeof info, nullptr);
  WriteProcessMemory(process, memory.address + TEXT_OFFSET, &empty, sizeof empty, nullptr);
  if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, index, reinterpret_cast<LPARAM>(memory.address))) return false;
  ReadProcessMemory(process, memory.address, &info, sizeof info, nullptr);
  wchar_t text[TEXT_UNITS] = {};
  if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACKW) {
    ReadProcessMemory(process, info.lpszText, text, sizeof text - sizeof(wchar_t), nullptr);
  }
  tip = text;
  return !IsRectEmpty(&info.rect);
}

}  // namespace

int CommandTrayIcons(const Arguments& args) {
  if (!args.empty()) return 2;
  const HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (tray == nullptr) {
    PrintLine(L"error", L"no Shell_TrayWnd window (error " + std::to_wstring(GetLastError()) + L")");
    return 1;
  }
  const DWORD trayProcess = WindowProcessId(tray);
  KernelHandle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, trayProcess));
  if (!process) {
    PrintLine(L"error", L"cannot open the tray's process " + std::to_wstring(trayProcess) + L" (error " +
                            std::to_wstring(GetLastError()) + L")");
    return 1;
  }
  RemoteMemory memory(process.get(), TEXT_OFFSET + TEXT_UNITS * sizeof(wchar_t));
  if (memory.address == nullptr) {
    PrintLine(L"error", L"no memory in the tray's process (error " + std::to_wstring(GetLastError()) + L")");
    return 1;
  }
  int shown = 0;
  for (HWND tooltip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tooltip != nullptr;
       tooltip = FindWindowExW(nullptr, tooltip, TOOLTIPS_CLASSW, nullptr)) {
    if (WindowProcessId(tooltip) != trayProcess) continue;
    const LRESULT count = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::wstring tip;
      if (!ReadTool(tooltip, process.get(), memory, i, tip)) continue;
      PrintLine(L"icon", tip);
      ++shown;
    }
  }
  PrintLine(L"icons", std::to_wstring(shown));
  return 0;
}

#else

int CommandTrayIcons(const Arguments&) {
  PrintLine(L"error", L"the tray's records can only be read by the 64-bit build");
  return 3;
}

#endif

int CommandHasIcon(const Arguments& args) {
  if (args.size() != 1) return 2;
  NOTIFYICONDATAW record = {};
  record.cbSize = NOTIFYICONDATAW_V2_SIZE;
  record.hWnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(Number(args[0])));
  record.uID = IDR_TRAY;
  PrintLine(L"icon", Shell_NotifyIconW(NIM_MODIFY, &record) ? L"1" : L"0");
  return 0;
}
