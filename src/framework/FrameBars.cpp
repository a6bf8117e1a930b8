#include "framework/FrameWindow.h"

namespace {

// The bar's own visibility bit, not IsWindowVisible: the frame may itself still be hidden.
bool IsShown(HWND bar) { return bar != nullptr && (GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE) != 0; }

LONG WindowHeight(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

}  // namespace

void FrameWindow::LayoutFrame(BOOL resizeBars) {
  RECT rect = {};
  if (!GetClientRect(windowHandle, &rect)) return;
  PlaceBars(rect, resizeBars);
  if (viewWindow != nullptr) {
    SetWindowPos(viewWindow, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void FrameWindow::PlaceBars(RECT& rect, BOOL resizeBars) {
  if (IsShown(toolBarWindow)) {
    if (resizeBars) {
      // Bars fit themselves to their parent on WM_SIZE; a tool bar may wrap anew, so it is
      // repainted whole.
      SendMessageW(toolBarWindow, WM_SIZE, 0, 0);
      InvalidateRect(toolBarWindow, nullptr, FALSE);
    }
    rect.top += WindowHeight(toolBarWindow);
  }
  if (IsShown(statusBarWindow)) {
    if (resizeBars) SendMessageW(statusBarWindow, WM_SIZE, 0, 0);
    rect.bottom -= WindowHeight(statusBarWindow);
  }
}
