// Window and dialog objects whose message maps are set per test, with the protected state of
// the bases opened for inspection, and class records built the way the program's are; and a
// frame window for the frame tests: bars, view and command bar set by each test, the frame's
// protected operations opened, and a record of what reached it (tooltip requests, the chevron
// menu it was about to show), with a fixture that destroys the frame and drops whatever the
// test left queued, a quit message included.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame_test_ids.h"
#include "framework/ChevronMenu.h"
#include "framework/DialogBase.h"
#include "framework/FrameWindow.h"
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

inline WindowClassInfo testFrameClass = OwnClass(L"Lexidart test frame", IDR_TEST_FRAME);
inline WindowClassInfo bareFrameClass = OwnClass(L"Lexidart bare frame", IDR_BARE_FRAME);

// Items in order: the text, "~" before a grayed one, "-" for a separator, joined by "|".
inline std::wstring DescribeMenu(HMENU menu) {
  std::wstring description;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    WCHAR text[200] = {};
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    item.dwTypeData = text;
    item.cch = 200;
    GetMenuItemInfoW(menu, i, TRUE, &item);
    if (i > 0) description += L"|";
    if ((item.fType & MFT_SEPARATOR) != 0) {
      description += L"-";
      continue;
    }
    if ((item.fState & MFS_GRAYED) != 0) description += L"~";
    description += text;
  }
  return description;
}

class TestFrame : public FrameWindow {
 public:
  static constexpr UINT_PTR kCloseMenuTimer = 77;

  explicit TestFrame(WindowClassInfo& info) : FrameWindow(info) {
    const INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
  }

  using FrameWindow::HandleFrameBaseMessage;
  using FrameWindow::HandleFrameMessage;
  using FrameWindow::statusBarWindow;
  using FrameWindow::toolBarWindow;
  using FrameWindow::viewWindow;

  BOOL RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                    DWORD mapId) override {
    if (mapId == 0 && failCreationOn != 0 && message == failCreationOn) {
      menuAtFailure = GetMenu(window);
      result = message == WM_NCCREATE ? FALSE : -1;
      return TRUE;
    }
    if (mapId == 0 && message == MSG_CMDBAR_GET_WINDOW && commandBar != nullptr) {
      result = reinterpret_cast<LRESULT>(commandBar);
      return TRUE;
    }
    if (mapId == 0 && message == WM_NOTIFYFORMAT && lParam == NF_QUERY && ansiNotifications) {
      result = NFR_ANSI;
      return TRUE;
    }
    if (mapId == 0 && message == WM_NOTIFY) {
      const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
      if (code == TTN_GETDISPINFOA || code == TTN_GETDISPINFOW) ++tipRequests;
    }
    // The menu loop dispatches timers: the chevron menu is recorded, then closed from the loop.
    if (mapId == 0 && message == WM_INITMENUPOPUP) {
      shownMenu = reinterpret_cast<HMENU>(wParam);
      shownItems = DescribeMenu(shownMenu);
      SetTimer(window, kCloseMenuTimer, 10, nullptr);
    }
    if (mapId == 0 && message == WM_TIMER && wParam == kCloseMenuTimer) {
      KillTimer(window, kCloseMenuTimer);
      EndMenu();
      result = 0;
      return TRUE;
    }
    return HandleFrameMessage(window, message, wParam, lParam, result, mapId);
  }

  HWND commandBar = nullptr;
  // WM_NCCREATE or WM_CREATE, answered so that the creation fails once the window exists.
  UINT failCreationOn = 0;
  HMENU menuAtFailure = nullptr;
  bool ansiNotifications = false;
  int tipRequests = 0;
  HMENU shownMenu = nullptr;
  std::wstring shownItems;
};

class FrameTest : public testing::Test {
 protected:
  void TearDown() override {
    if (IsWindow(frame.WindowHandle())) DestroyWindow(frame.WindowHandle());
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // A visible pop-up, so that client and window rectangles coincide.
  HWND CreateFrame(int width, int height) {
    const RECT rect = {40, 40, 40 + width, 40 + height};
    return frame.CreateFromResource(nullptr, &rect, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, nullptr);
  }

  HWND CreateChild(LPCWSTR className, DWORD style) {
    return CreateWindowExW(0, className, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           frame.WindowHandle(), nullptr, nullptr, nullptr);
  }

  TestFrame frame{testFrameClass};
};
