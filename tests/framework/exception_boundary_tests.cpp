// A C++ exception that reached the platform's frames would end an i686 process (DWARF unwinding
// cannot cross user32) and, under wine64, surface from SendMessageW into the test. Each test
// here throws from a handler and then checks that the process went on and the message had its
// default processing.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "TestWindows.h"
#include "WindowText.h"
#include "framework/OwnedHandle.h"
#include "test_resources.h"

namespace {

WindowClassInfo& ThrowingClass() {
  static WindowClassInfo info = OwnClass(L"LexidartTestThrowing");
  return info;
}

const std::function<void()> throwers[] = {
    [] { throw std::runtime_error("from a handler"); },
    [] { throw 42; },
};

// The text is set by the default procedure of a framework window and by the control's own
// procedure of a subclassed edit control, although the map threw on WM_SETTEXT.
TEST(ExceptionBoundary, ThrowingHandlerGetsDefaultProcessing) {
  for (const auto& raise : throwers) {
    TestWindow own;
    TestWindow edit;
    for (TestWindow* object : {&own, &edit}) {
      object->map = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) -> BOOL {
        if (message == WM_SETTEXT) raise();
        return FALSE;
      };
    }
    OwnedWindow ownWindow(
        own.CreateOfClass(ThrowingClass(), nullptr, nullptr, nullptr, kHiddenPopup, 0, nullptr, nullptr));
    OwnedWindow editWindow(
        CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(edit.SubclassControl(editWindow.get()));

    EXPECT_TRUE(SetWindowTextW(ownWindow.get(), L"still here"));
    EXPECT_EQ(TextOf(ownWindow.get()), L"still here");
    EXPECT_EQ(own.ActiveMessage(), nullptr);
    EXPECT_TRUE(SetWindowTextW(editWindow.get(), L"edit too"));
    EXPECT_EQ(TextOf(editWindow.get()), L"edit too");
  }
}

// A creation message whose handler threw fails the creation: no window is left around an
// object that never finished setting itself up.
TEST(ExceptionBoundary, ThrowingCreationHandlerFailsTheCreation) {
  for (const UINT failing : {WM_NCCREATE, WM_CREATE}) {
    TestWindow object;
    object.map = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) -> BOOL {
      if (message == failing) throw std::runtime_error("creation");
      return FALSE;
    };
    OwnedWindow window(
        object.CreateOfClass(ThrowingClass(), nullptr, nullptr, nullptr, kHiddenPopup, 0, nullptr, nullptr));
    EXPECT_FALSE(window) << failing;
    EXPECT_EQ(object.WindowHandle(), nullptr) << failing;
  }
}

// An exception inside a nested message stays there: the outer handler goes on and its result
// is used.
TEST(ExceptionBoundary, NestedThrowDoesNotReachTheOuterHandler) {
  TestWindow object;
  LRESULT innerAnswer = -1;
  object.map = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) -> BOOL {
    if (message == WM_APP + 1) throw std::logic_error("inner");
    if (message != WM_APP) return FALSE;
    innerAnswer = SendMessageW(window, WM_APP + 1, 0, 0);
    result = 7;
    return TRUE;
  };
  OwnedWindow window(
      object.CreateOfClass(ThrowingClass(), nullptr, nullptr, nullptr, kHiddenPopup, 0, nullptr, nullptr));
  EXPECT_EQ(SendMessageW(window.get(), WM_APP, 0, 0), 7);
  EXPECT_EQ(innerAnswer, 0);
}

// Throwing on WM_NCDESTROY or from AfterLastMessage still ends the object cleanly.
TEST(ExceptionBoundary, ThrowsDuringTheEndStillDetach) {
  TestWindow onNcDestroy;
  onNcDestroy.map = [](HWND, UINT message, WPARAM, LPARAM, LRESULT&) -> BOOL {
    if (message == WM_NCDESTROY) throw std::runtime_error("ncdestroy");
    return FALSE;
  };
  TestWindow inAfterLast;
  inAfterLast.onAfterLast = [](HWND) { throw std::runtime_error("after last"); };
  for (TestWindow* object : {&onNcDestroy, &inAfterLast}) {
    HWND window =
        object->CreateOfClass(ThrowingClass(), nullptr, nullptr, nullptr, kHiddenPopup, 0, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(object->afterLastCount, 1);
    EXPECT_EQ(object->WindowHandle(), nullptr);
  }
}

// A dialog whose WM_INITDIALOG handler throws is left to the dialog manager and keeps running.
TEST(ExceptionBoundary, ThrowingDialogHandlerKeepsTheDialogRunning) {
  TestDialog dialog;
  bool initialised = false;
  dialog.map = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) -> BOOL {
    if (message == WM_INITDIALOG) {
      initialised = true;
      PostMessageW(window, WM_APP, 0, 0);
      throw std::runtime_error("init");
    }
    if (message != WM_APP) return FALSE;
    EndDialog(window, 55);
    result = 0;
    return TRUE;
  };
  EXPECT_EQ(dialog.RunModalDialog(nullptr, IDD_TEST_DIALOG), 55);
  EXPECT_TRUE(initialised);
}

}  // namespace
