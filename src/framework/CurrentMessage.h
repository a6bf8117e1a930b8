// The message an object is processing, built on the stack by the framework's window and dialog
// procedures. Its first seven fields form a platform MSG; `handled` lets a handler that takes
// no flag argument ask for the message to go on to later entries and chained maps.
#pragma once

#include <windows.h>

struct CurrentMessage {
  CurrentMessage(HWND window, UINT number, WPARAM first, LPARAM second)
      : hwnd(window),
        message(number),
        wParam(first),
        lParam(second),
        time(0),
        pt{0, 0},
        size(sizeof(CurrentMessage)),
        handled(TRUE) {}

  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  DWORD size;
  BOOL handled;
};
