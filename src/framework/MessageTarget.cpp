#include "framework/MessageTarget.h"

void MessageTarget::AfterLastMessage(HWND) {}

void MessageTarget::Finish() {
  HWND const window = windowHandle;
  windowHandle = nullptr;
  stateFlags &= ~DESTROYED_BIT;
  try {
    AfterLastMessage(window);
  } catch (...) {
    // Nothing is left to default-process: the window is gone.
  }
}
