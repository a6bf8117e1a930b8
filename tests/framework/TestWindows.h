// Window and dialog objects whose message maps are set per test, with the protected state of
// the bases opened for inspection, and class records built the way the program's are.
#pragma once

#include <windows.h>

#include <functional>

#include "framework/DialogBase.h"
#include "framework/WindowBase.h"

// One map entry for everything: answers whether the message was handled, with its result.
using TestMap = std::function<BOOL(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

template <typename Base>
class Inspectable : public Base {
 public:
  TestMap map;
  std::function<void(HWND)> onAfterLast;
  int afterLastCount = 0;
  HWND afterLastWindow = nullptr;
  DWORD lastMapId = 0;

  BOOL RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                    DWORD mapId) override {
    lastMapId = mapId;
    if (mapId != 0 || !map) return FALSE;
    return map(window, message, wParam, lParam, result);
  }

  void AfterLastMessage(HWND window) override {
    ++afterLastCount;
    afterLastWindow = window;
    if (onAfterLast) onAfterLast(window);
  }

  const void* ThunkCode() const { return this->thunk.Code(); }
  DWORD StateFlags() const { return this->stateFlags; }
};

class TestWindow : public Inspectable<WindowBase> {
 public:
  WNDPROC PreviousProcedure() const { return previousProcedure; }
};

using TestDialog = Inspectable<DialogBase>;

// A class of its own, as the program declares one: arrow cursor, window-coloured background.
inline WindowClassInfo OwnClass(LPCWSTR name, UINT frameResourceId = 0) {
  WindowClassInfo info = {};
  info.wc.cbSize = sizeof info.wc;
  info.wc.lpfnWndProc = WindowBase::FirstWindowMessage;
  info.wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  info.wc.lpszClassName = name;
  info.cursorId = IDC_ARROW;
  info.systemCursor = TRUE;
  info.frameResourceId = frameResourceId;
  return info;
}

inline WindowClassInfo Superclass(LPCWSTR name, LPCWSTR existing) {
  WindowClassInfo info = OwnClass(name);
  info.superclassName = existing;
  return info;
}

// A hidden pop-up, so that no test waits for a window manager or depends on the desktop.
constexpr DWORD kHiddenPopup = WS_POPUP;
