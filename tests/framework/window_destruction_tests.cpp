#include <windows.h>

#include <gtest/gtest.h>

#include "TestWindows.h"
#include "framework/OwnedHandle.h"

namespace {

WindowClassInfo& EndingClass() {
  static WindowClassInfo info = OwnClass(L"LexidartTestEnding");
  return info;
}

HWND Create(TestWindow& object) {
  return object.CreateOfClass(EndingClass(), nullptr, nullptr, nullptr, kHiddenPopup, WS_EX_TOOLWINDOW,
                              nullptr, nullptr);
}

// DestroyWindow from inside a handler: WM_NCDESTROY arrives while the outer message is still
// being processed, so the object stays attached until that message is done, then ends once.
TEST(WindowDestruction, DestroyInsideAHandlerDefersTheFinalStep) {
  TestWindow object;
  bool attachedAfterDestroy = false;
  bool pending = false;
  int endedDuringHandler = -1;
  object.map = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_APP) return FALSE;
    DestroyWindow(window);
    attachedAfterDestroy = object.WindowHandle() == window;
    pending = (object.StateFlags() & WindowBase::DESTROYED_BIT) != 0;
    endedDuringHandler = object.afterLastCount;
    result = 0;
    return TRUE;
  };
  HWND window = Create(object);
  ASSERT_NE(window, nullptr);
  SendMessageW(window, WM_APP, 0, 0);
  EXPECT_TRUE(attachedAfterDestroy);
  EXPECT_TRUE(pending);
  EXPECT_EQ(endedDuringHandler, 0);
  EXPECT_EQ(object.afterLastCount, 1);
  EXPECT_EQ(object.afterLastWindow, window);
  EXPECT_EQ(object.WindowHandle(), nullptr);
  EXPECT_EQ(object.StateFlags(), 0u);
  EXPECT_FALSE(IsWindow(window));
}

// WM_CLOSE left to DefWindowProcW: the record is restored before default processing, so the
// final step runs inside the nested WM_NCDESTROY and the outer message finds nothing to do.
TEST(WindowDestruction, CloseLeftToTheDefaultProcedureEndsOnce) {
  TestWindow object;
  bool closeReturned = false;
  bool endedInsideClose = false;
  object.onAfterLast = [&](HWND) { endedInsideClose = !closeReturned; };
  HWND window = Create(object);
  ASSERT_NE(window, nullptr);
  SendMessageW(window, WM_CLOSE, 0, 0);
  closeReturned = true;
  EXPECT_TRUE(endedInsideClose);
  EXPECT_EQ(object.afterLastCount, 1);
  EXPECT_EQ(object.WindowHandle(), nullptr);
  EXPECT_FALSE(IsWindow(window));
}

// After the final step the object is detached and can be attached to a new window, reusing
// its thunk; one that had subclassed a control leaves default processing to DefWindowProcW
// again, not to the control's procedure.
TEST(WindowDestruction, AnEndedObjectCanBeAttachedAgain) {
  for (const bool subclassed : {false, true}) {
    TestWindow object;
    OwnedWindow first(subclassed ? CreateWindowExW(0, L"EDIT", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr,
                                                   nullptr, nullptr, nullptr)
                                 : Create(object));
    if (subclassed) {
      ASSERT_TRUE(object.SubclassControl(first.get()));
    }
    const void* code = object.ThunkCode();
    first.reset();
    ASSERT_EQ(object.WindowHandle(), nullptr);
    ASSERT_EQ(object.PreviousProcedure(), DefWindowProcW) << subclassed;
    OwnedWindow second(Create(object));
    ASSERT_TRUE(second);
    EXPECT_EQ(object.WindowHandle(), second.get());
    EXPECT_EQ(object.ThunkCode(), code);
  }
}

// A control's own procedure, which may replace the window procedure once more while it
// processes WM_NCDESTROY.
bool replaceOnNcDestroy = false;

LRESULT CALLBACK ThirdProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY && replaceOnNcDestroy) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ThirdProcedure));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Un-subclassing puts the control's procedure back only when ours is still installed; a
// window of the framework's own classes keeps the thunk to the end.
TEST(WindowDestruction, OnlyTheProcedureWeInstalledIsTakenOut) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ControlProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"LexidartTestControl";
  ASSERT_NE(RegisterClassExW(&wc), 0);

  const struct {
    bool replace;
    WNDPROC expected;
  } cases[] = {{false, ControlProcedure}, {true, ThirdProcedure}};
  for (const auto& c : cases) {
    replaceOnNcDestroy = c.replace;
    HWND control = CreateWindowExW(0, L"LexidartTestControl", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr,
                                   nullptr, nullptr, nullptr);
    TestWindow object;
    LONG_PTR procedureAtEnd = 0;
    object.onAfterLast = [&](HWND window) { procedureAtEnd = GetWindowLongPtrW(window, GWLP_WNDPROC); };
    ASSERT_TRUE(object.SubclassControl(control));
    DestroyWindow(control);
    EXPECT_EQ(procedureAtEnd, reinterpret_cast<LONG_PTR>(c.expected)) << "replace " << c.replace;
    EXPECT_EQ(object.afterLastCount, 1);
  }

  TestWindow own;
  LONG_PTR procedureAtEnd = 0;
  own.onAfterLast = [&](HWND window) { procedureAtEnd = GetWindowLongPtrW(window, GWLP_WNDPROC); };
  DestroyWindow(Create(own));
  EXPECT_EQ(procedureAtEnd, reinterpret_cast<LONG_PTR>(own.ThunkCode()));
}

// A map that handles WM_NCDESTROY itself keeps the object attached: no final step.
TEST(WindowDestruction, HandledNcDestroySuppressesTheFinalStep) {
  TestWindow object;
  object.map = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    result = 0;
    return message == WM_NCDESTROY;
  };
  HWND window = Create(object);
  DestroyWindow(window);
  EXPECT_EQ(object.afterLastCount, 0);
  EXPECT_EQ(object.WindowHandle(), window);
}

}  // namespace
