// Base of every window object. A per-object thunk is installed as the window's procedure, so
// each message reaches the object's RouteMessage (its message map) without any lookup; what
// the map leaves unhandled goes to the previous procedure. An object outlives its window: the
// destructor gives the thunk back but never destroys the window.
#pragma once

#include <windows.h>

#include "framework/MessageTarget.h"
#include "framework/WindowClassInfo.h"

class WindowBase : public MessageTarget {
 public:
  WindowBase() = default;

  const void* InstanceProcedure() override;

  // Announces the object and creates a window of the class; null when atom is 0 or creation
  // fails. A child with a null id gets the object's address as its id; a null rect means
  // CW_USEDEFAULT for position and size. The handle is attached by the first message.
  HWND CreateWithAtom(HWND parent, const RECT* rect, LPCWSTR title, DWORD style, DWORD exStyle,
                      HMENU menuOrId, ATOM atom, void* param);
  // Registers the class if needed, then CreateWithAtom. Style 0 means an overlapped window
  // clipping children and siblings (0x06CF0000), exStyle 0 an app window with an edge
  // (0x00040100).
  HWND CreateOfClass(WindowClassInfo& info, HWND parent, const RECT* rect, LPCWSTR title, DWORD style,
                     DWORD exStyle, HMENU menuOrId, void* param);
  // Takes over an existing window; its procedure gets what the map leaves and is put back on
  // WM_NCDESTROY.
  BOOL SubclassControl(HWND window);

  static LRESULT CALLBACK FirstWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK InstanceWindowProc(HWND objectInPlace, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  WNDPROC previousProcedure = DefWindowProcW;

 private:
  LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);
};
