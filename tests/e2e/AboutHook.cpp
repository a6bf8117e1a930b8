// Loaded by the system into the resident copy while about_probe watches: tells the probe of
// every WM_COMMAND for the maker's link (identifier 1000) that a dialog receives.
#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK AboutCommandHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_COMMAND && LOWORD(sent->wParam) == 1000) {
    WCHAR name[16] = {};
    GetClassNameW(sent->hwnd, name, ARRAYSIZE(name));
    const HWND probe = FindWindowW(L"LexidartAboutProbe", nullptr);
    if (probe != nullptr && lstrcmpW(name, L"#32770") == 0) {
      PostMessageW(probe, WM_APP, sent->wParam, sent->lParam);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
