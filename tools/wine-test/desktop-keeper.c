/* Holds the session's Wine desktop open. Wine closes a virtual desktop soon after its last
 * user has gone; a test program that starts in that moment cannot create windows. This process
 * stays connected with one hidden window until the session's wineserver is ended. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)previous;
  (void)commandLine;
  (void)show;
  HWND window =
      CreateWindowExW(0, L"STATIC", L"desktop keeper", WS_POPUP, 0, 0, 1, 1, NULL, NULL, instance, NULL);
  if (window == NULL) return 1;
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
