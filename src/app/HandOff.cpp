#include "app/HandOff.h"

#include "text/SharedText.h"

HWND FindResidentWindow(const wchar_t* className, DWORD patienceMs, DWORD pollMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    const HWND window = FindWindowW(className, nullptr);
    if (window != nullptr) return window;
    if (GetTickCount64() - start >= patienceMs) return nullptr;
    Sleep(pollMs);
  }
}

bool SendHandOff(HWND window, const wchar_t* tail) noexcept {
  if (window == nullptr) return false;
  try {
    SharedText text(tail);
    const int length = text.Length();
    COPYDATASTRUCT record = {};
    record.dwData = 0;
    record.cbData = static_cast<DWORD>(sizeof(wchar_t) * (length + 1));
    record.lpData = text.OpenBuffer(length);
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    text.CloseBuffer(-1);
    return true;
  } catch (const HResultError&) {
    return false;
  }
}
