// The lookup window of the stand-in help server and the thread that runs it.
//
// State shared between callers and the window thread sits under one lock: the text to show next,
// the window (null while the thread is starting or ending) and whether a thread is alive. A
// caller that finds a live window posts it a note to fetch the text; one that finds a thread
// still starting leaves the text for it; otherwise it starts a new thread. The thread holds a
// reference on the DLL, so COM unloading the server cannot pull the code from under the window.
#include "LookupPopup.h"

#include "framework/OwnedHandle.h"

#include <algorithm>

namespace {

constexpr UINT MSG_TEXT_CHANGED = WM_APP + 1;
constexpr int kMargin = 16;
constexpr int kMinTextWidth = 280;
constexpr int kMaxTextWidth = 720;

SRWLOCK lock = SRWLOCK_INIT;
std::wstring pendingText;
HWND window = nullptr;
bool threadAlive = false;
bool classRegistered = false;

class LockGuard {
 public:
  LockGuard() { AcquireSRWLockExclusive(&lock); }
  ~LockGuard() { ReleaseSRWLockExclusive(&lock); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
};

// Sizes the window to its text (within limits) and puts it in the top right corner of the work
// area, on top, without taking the focus from the program the user is in.
void PlaceWindow(HWND hwnd, const std::wstring& text) {
  RECT textRect{0, 0, kMaxTextWidth, 0};
  const WindowDc dc(hwnd);
  if (dc.get()) {
    HGDIOBJ old = SelectObject(dc.get(), GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc.get(), old);
  }
  RECT frame{0, 0, std::clamp<LONG>(textRect.right, kMinTextWidth, kMaxTextWidth) + 2 * kMargin,
             textRect.bottom + 2 * kMargin};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(hwnd, HWND_TOPMOST, work.right - width - kMargin, work.top + kMargin, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void TakePendingText(HWND hwnd) {
  std::wstring text;
  {
    LockGuard guard;
    text.swap(pendingText);
  }
  SetWindowTextW(hwnd, text.c_str());
  PlaceWindow(hwnd, text);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  wchar_t text[1024];
  const int length = GetWindowTextW(hwnd, text, ARRAYSIZE(text));
  RECT client;
  GetClientRect(hwnd, &client);
  InflateRect(&client, -kMargin, -kMargin);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, length, &client, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MSG_TEXT_CHANGED:
      TakePendingText(hwnd);
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_LBUTTONUP:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: {
      // From here on callers start a fresh thread; a note posted just before is lost with the
      // window, and its text with it, which is what closing the window asks for anyway.
      LockGuard guard;
      window = nullptr;
      threadAlive = false;
      PostQuitMessage(0);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

bool RegisterPopupClass(HINSTANCE module) {
  LockGuard guard;
  if (!classRegistered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PopupProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_INFOBK);
    wc.lpszClassName = kLookupPopupClass;
    classRegistered = RegisterClassExW(&wc) != 0;
  }
  return classRegistered;
}

DWORD WINAPI PopupThread(void* moduleReference) {
  const HINSTANCE module = static_cast<HINSTANCE>(moduleReference);
  HWND hwnd = nullptr;
  if (RegisterPopupClass(module))
    hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kLookupPopupClass, L"",
                           WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
  {
    LockGuard guard;
    window = hwnd;
    threadAlive = hwnd != nullptr;
  }
  if (hwnd) {
    TakePendingText(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  FreeLibraryAndExitThread(module, 0);
}

}  // namespace

bool ShowLookupPopup(const std::wstring& text) {
  LockGuard guard;
  pendingText = text;
  if (window) return PostMessageW(window, MSG_TEXT_CHANGED, 0, 0) != FALSE;
  if (threadAlive) return true;

  HMODULE reference = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&PopupThread),
                          &reference))
    return false;
  ModuleHandle held(reference);
  const KernelHandle thread(CreateThread(nullptr, 0, PopupThread, reference, 0, nullptr));
  if (!thread) return false;
  held.release();  // the thread lets go of it as it ends
  threadAlive = true;
  return true;
}

void UnregisterLookupPopupClass(HINSTANCE module) {
  if (classRegistered && UnregisterClassW(kLookupPopupClass, module)) classRegistered = false;
}
