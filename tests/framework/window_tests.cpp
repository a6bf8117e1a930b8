#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "TestWindows.h"
#include "WindowText.h"
#include "framework/CreationList.h"
#include "framework/OwnedHandle.h"
#include "test_resources.h"

namespace {

WindowClassInfo& PlainClass() {
  static WindowClassInfo info = OwnClass(L"LexidartTestPlain");
  return info;
}

HWND CreatePlain(TestWindow& object, DWORD style = kHiddenPopup, HWND parent = nullptr, HMENU id = nullptr) {
  return object.CreateOfClass(PlainClass(), parent, nullptr, L"plain", style, WS_EX_TOOLWINDOW, id, nullptr);
}

// The first message attaches the object and installs its thunk; every message reaches the map
// with map id 0 and the attached handle, and nothing stays in the creation list.
TEST(WindowCreation, FirstMessageAttachesTheObject) {
  TestWindow object;
  std::vector<HWND> seen;
  object.map = [&](HWND window, UINT, WPARAM, LPARAM, LRESULT&) {
    seen.push_back(window);
    return FALSE;
  };
  OwnedWindow window(CreatePlain(object));
  ASSERT_TRUE(window);
  EXPECT_EQ(object.WindowHandle(), window.get());
  EXPECT_EQ(GetWindowLongPtrW(window.get(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(object.ThunkCode()));
  ASSERT_FALSE(seen.empty());
  for (HWND h : seen) EXPECT_EQ(h, window.get());
  EXPECT_EQ(object.lastMapId, 0u);
  EXPECT_EQ(ModuleState::window.creationList, nullptr);
  EXPECT_EQ(object.ActiveMessage(), nullptr);
}

// The outer window's first message took its record before WM_CREATE, so a window created
// there takes its own, the newest of the thread.
TEST(WindowCreation, WindowCreatedInsideAnothersCreateTakesItsOwnRecord) {
  TestWindow outer;
  TestWindow inner;
  HWND innerFromCreate = nullptr;
  HWND outerSeenInCreate = nullptr;
  outer.map = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_CREATE) return FALSE;
    outerSeenInCreate = window;
    innerFromCreate = CreatePlain(inner, WS_CHILD, window);
    result = 0;
    return TRUE;
  };
  OwnedWindow window(CreatePlain(outer));
  ASSERT_TRUE(window);
  ASSERT_NE(innerFromCreate, nullptr);
  EXPECT_EQ(outerSeenInCreate, window.get());
  EXPECT_EQ(outer.WindowHandle(), window.get());
  EXPECT_EQ(inner.WindowHandle(), innerFromCreate);
  EXPECT_EQ(GetParent(innerFromCreate), window.get());
  EXPECT_EQ(ModuleState::window.creationList, nullptr);
}

// A window or dialog of a framework procedure created without an announced object leaves the
// records of later creations to their own windows.
TEST(WindowCreation, UnannouncedWindowsTakeNoLaterRecord) {
  TestWindow waitingWindow;
  TestDialog waitingDialog;
  WNDPROC unused = nullptr;
  OwnedWindow window(CreateWindowExW(0, MAKEINTATOM(RegisterWindowClass(PlainClass(), &unused)), nullptr,
                                     kHiddenPopup, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                                     nullptr));
  OwnedWindow dialog(CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TEST_DIALOG), nullptr,
                                        DialogBase::FirstDialogMessage, 0));
  const struct {
    HWND stray;
    MessageTarget& waiting;
    void* object;
  } cases[] = {{window.get(), waitingWindow, static_cast<WindowBase*>(&waitingWindow)},
               {dialog.get(), waitingDialog, static_cast<DialogBase*>(&waitingDialog)}};
  for (const auto& c : cases) {
    ASSERT_NE(c.stray, nullptr);
    CreationRecord record = {};
    PushCreationRecord(&ModuleState::window, &record, c.object);
    SendMessageW(c.stray, WM_APP, 0, 0);
    EXPECT_EQ(TakeCreationRecord(&ModuleState::window), c.object);
    EXPECT_EQ(c.waiting.WindowHandle(), nullptr);
  }
  EXPECT_EQ(GetWindowLongPtrW(window.get(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcW));
}

// A child without an id is known by its object's address; an explicit id is kept.
TEST(WindowCreation, ChildIds) {
  // The objects outlive the parent window, which takes the children with it.
  TestWindow anonymous;
  TestWindow numbered;
  TestWindow parent;
  OwnedWindow parentWindow(CreatePlain(parent));
  const struct {
    TestWindow& child;
    HMENU id;
    LONG_PTR expected;
  } cases[] = {
      {anonymous, nullptr, reinterpret_cast<LONG_PTR>(static_cast<WindowBase*>(&anonymous))},
      {numbered, reinterpret_cast<HMENU>(7), 7},
  };
  for (const auto& c : cases) {
    HWND child = CreatePlain(c.child, WS_CHILD, parentWindow.get(), c.id);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_ID), c.expected);
  }
}

// A null rectangle means the system's default placement, the same as CW_USEDEFAULT everywhere
// for a window of the same styles; a rectangle is taken as it is.
TEST(WindowCreation, PlacementOfCreateOfClass) {
  TestWindow object;
  OwnedWindow window(object.CreateOfClass(PlainClass(), nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr));
  ASSERT_TRUE(window);
  OwnedWindow reference(
      CreateWindowExW(static_cast<DWORD>(GetWindowLongW(window.get(), GWL_EXSTYLE)), L"STATIC", nullptr,
                      static_cast<DWORD>(GetWindowLongW(window.get(), GWL_STYLE)), CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(reference);
  RECT ours = {};
  RECT theirs = {};
  GetWindowRect(window.get(), &ours);
  GetWindowRect(reference.get(), &theirs);
  EXPECT_EQ(ours.right - ours.left, theirs.right - theirs.left);
  EXPECT_EQ(ours.bottom - ours.top, theirs.bottom - theirs.top);
  EXPECT_GT(ours.right - ours.left, 0);

  TestWindow placed;
  const RECT rect = {10, 20, 130, 100};
  OwnedWindow placedWindow(
      placed.CreateOfClass(PlainClass(), nullptr, &rect, nullptr, kHiddenPopup, 0, nullptr, nullptr));
  RECT actual = {};
  GetWindowRect(placedWindow.get(), &actual);
  EXPECT_TRUE(EqualRect(&actual, &rect));
}

// The record describes the message, starts handled, is the innermost message's while a nested
// one runs, and is gone between messages.
TEST(WindowDispatch, CurrentMessageFollowsNesting) {
  TestWindow object;
  CurrentMessage* outer = nullptr;
  CurrentMessage* inner = nullptr;
  bool restored = false;
  object.map = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    CurrentMessage* current = object.ActiveMessage();
    if (message == WM_APP) {
      outer = current;
      EXPECT_EQ(current->hwnd, window);
      EXPECT_EQ(current->wParam, 11u);
      EXPECT_EQ(current->lParam, -12);
      EXPECT_EQ(current->time, 0u);
      EXPECT_EQ(current->pt.x, 0);
      EXPECT_EQ(current->pt.y, 0);
      EXPECT_TRUE(current->handled);
      SendMessageW(window, WM_APP + 1, 0, 0);
      restored = object.ActiveMessage() == outer;
    } else if (message == WM_APP + 1) {
      inner = current;
      EXPECT_EQ(current->message, static_cast<UINT>(WM_APP + 1));
    } else {
      return FALSE;
    }
    result = static_cast<LRESULT>(wParam + lParam);
    return TRUE;
  };
  OwnedWindow window(CreatePlain(object));
  EXPECT_EQ(SendMessageW(window.get(), WM_APP, 11, -12), -1);
  ASSERT_NE(outer, nullptr);
  EXPECT_NE(inner, outer);
  EXPECT_TRUE(restored);
  EXPECT_EQ(object.ActiveMessage(), nullptr);
}

// A superclassed system control keeps its behaviour through the previous procedure.
TEST(WindowDispatch, SuperclassedButtonKeepsItsBehaviour) {
  static WindowClassInfo info = Superclass(L"LexidartTestCheckBox", L"BUTTON");
  TestWindow object;
  OwnedWindow window(object.CreateOfClass(info, nullptr, nullptr, L"check", kHiddenPopup | BS_AUTOCHECKBOX, 0,
                                          nullptr, nullptr));
  ASSERT_TRUE(window);
  EXPECT_EQ(object.PreviousProcedure(), info.superclassProcedure);
  SendMessageW(window.get(), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(window.get(), BM_GETCHECK, 0, 0), BST_CHECKED);

  // A failed creation (a child without a parent) leaves no foreign procedure to the object's next
  // window, whatever its class.
  TestWindow failed;
  EXPECT_EQ(failed.CreateOfClass(info, nullptr, nullptr, nullptr, WS_CHILD, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(failed.PreviousProcedure(), DefWindowProcW);
}

TEST(WindowDispatch, SubclassControlAttachesOrFails) {
  OwnedWindow edit(
      CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr));
  const auto editProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit.get(), GWLP_WNDPROC));
  TestWindow object;
  UINT lastSeen = 0;
  object.map = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
    lastSeen = message;
    return FALSE;
  };
  ASSERT_TRUE(object.SubclassControl(edit.get()));
  EXPECT_EQ(object.WindowHandle(), edit.get());
  EXPECT_EQ(object.PreviousProcedure(), editProcedure);
  SetWindowTextW(edit.get(), L"edited");
  EXPECT_EQ(lastSeen, static_cast<UINT>(WM_SETTEXT));
  EXPECT_EQ(TextOf(edit.get()), L"edited");

  TestWindow detached;
  EXPECT_FALSE(detached.SubclassControl(nullptr));
  EXPECT_EQ(detached.WindowHandle(), nullptr);
}

// Taking the handle already held keeps it: the owner must not end up holding a closed one.
TEST(OwnedHandle, ResetWithTheHeldHandleKeepsIt) {
  TestWindow object;
  OwnedWindow window(CreatePlain(object));
  window.reset(window.get());
  EXPECT_TRUE(IsWindow(window.get()));
}

}  // namespace
