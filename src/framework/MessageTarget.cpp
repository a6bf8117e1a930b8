#include "framework/MessageTarget.h"

void MessageTarget::AfterLastMessage(HWND) {}

BOOL MessageTarget::Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  CurrentMessage current(windowHandle, message, wParam, lParam);
  CurrentMessage* const saved = currentMessage;
  currentMessage = &current;
  BOOL handled = FALSE;
  try {
    handled = RouteMessage(windowHandle, message, wParam, lParam, result, 0);
  } catch (...) {
    handled = FALSE;
  }
  currentMessage = saved;
  return handled;
}

void MessageTarget::FinishIfLast() {
  if ((stateFlags & DESTROYED_BIT) == 0 || currentMessage != nullptr) return;
  HWND const window = windowHandle;
  windowHandle = nullptr;
  stateFlags &= ~DESTROYED_BIT;
  try {
    AfterLastMessage(window);
  } catch (...) {
    // Nothing is left to default-process: the window is gone.
  }
}
