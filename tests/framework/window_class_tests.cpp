#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>

#include "TestWindows.h"
#include "framework/OwnedHandle.h"
#include "test_resources.h"

namespace {

HINSTANCE Image() { return GetModuleHandleW(nullptr); }

WNDCLASSEXW ClassOf(LPCWSTR name, HINSTANCE instance) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  GetClassInfoExW(instance, name, &wc);
  return wc;
}

// Registration is private to the program, gives the class its own procedure and cursor, and
// loads both icon sizes when the record names an icon.
TEST(RegisterWindowClass, OwnClassWithIcons) {
  static WindowClassInfo info = OwnClass(L"LexidartTestOwn", IDI_TEST_SQUARE);
  info.wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  WNDPROC untouched = DefWindowProcW;
  const ATOM atom = RegisterWindowClass(info, &untouched);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(untouched, DefWindowProcW);
  EXPECT_EQ(RegisterWindowClass(info, &untouched), atom);

  const WNDCLASSEXW wc = ClassOf(L"LexidartTestOwn", Image());
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(wc.lpfnWndProc, WindowBase::FirstWindowMessage);
  EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_NE(wc.hIcon, nullptr);
  EXPECT_NE(wc.hIconSm, nullptr);
  EXPECT_EQ(info.wc.hInstance, Image());
}

// Without a name the record's address names the class, in the hexadecimal wsprintfW writes.
TEST(RegisterWindowClass, GeneratesANameFromTheRecordsAddress) {
  static WindowClassInfo info = OwnClass(nullptr);
  WNDPROC unused = nullptr;
  ASSERT_NE(RegisterWindowClass(info, &unused), 0);

  wchar_t expected[32];
  std::swprintf(expected, 32, L"Wnd:%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&info)));
  EXPECT_STREQ(info.autoName, expected);
  EXPECT_EQ(info.wc.lpszClassName, info.autoName);
  EXPECT_NE(ClassOf(expected, Image()).lpfnWndProc, nullptr);
}

// An existing class of the same name is taken as it is: its atom, and no icons loaded. Its
// procedure never takes the record of an object created with it, which is unlinked all the same.
TEST(RegisterWindowClass, ReusesAnExistingClass) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  existing.lpfnWndProc = DefWindowProcW;
  existing.hInstance = Image();
  existing.lpszClassName = L"LexidartTestExisting";
  const ATOM atom = RegisterClassExW(&existing);
  ASSERT_NE(atom, 0);

  static WindowClassInfo info = OwnClass(L"LexidartTestExisting", IDI_TEST_SQUARE);
  WNDPROC unused = nullptr;
  EXPECT_EQ(RegisterWindowClass(info, &unused), atom);
  EXPECT_EQ(info.wc.hIcon, nullptr);
  EXPECT_EQ(ClassOf(L"LexidartTestExisting", Image()).lpfnWndProc, DefWindowProcW);

  TestWindow object;
  OwnedWindow window(
      object.CreateOfClass(info, nullptr, nullptr, nullptr, kHiddenPopup, 0, nullptr, nullptr));
  EXPECT_TRUE(window);
  EXPECT_EQ(object.WindowHandle(), nullptr);
  EXPECT_EQ(ModuleState::window.creationList, nullptr);
}

// Superclassing copies every attribute of the system class except procedure and name, and
// hands back the system class's procedure.
TEST(RegisterWindowClass, SuperclassesASystemClass) {
  static WindowClassInfo info = Superclass(L"LexidartTestButton", L"BUTTON");
  WNDPROC super = nullptr;
  ASSERT_NE(RegisterWindowClass(info, &super), 0);
  const WNDCLASSEXW button = ClassOf(L"BUTTON", nullptr);
  EXPECT_EQ(super, button.lpfnWndProc);
  EXPECT_EQ(info.superclassProcedure, button.lpfnWndProc);

  const WNDCLASSEXW ours = ClassOf(L"LexidartTestButton", Image());
  EXPECT_EQ(ours.lpfnWndProc, WindowBase::FirstWindowMessage);
  EXPECT_EQ(ours.style, button.style & ~CS_GLOBALCLASS);
  EXPECT_EQ(ours.cbWndExtra, button.cbWndExtra);
  EXPECT_EQ(ours.hCursor, button.hCursor);

  // Registered already: the procedure is handed out again without a lookup.
  super = nullptr;
  RegisterWindowClass(info, &super);
  EXPECT_EQ(super, button.lpfnWndProc);
}

TEST(RegisterWindowClass, FailsWhenTheSuperclassIsMissing) {
  static WindowClassInfo info = Superclass(L"LexidartTestOrphan", L"LexidartNoSuchClass");
  WNDPROC super = DefWindowProcW;
  EXPECT_EQ(RegisterWindowClass(info, &super), 0);
  EXPECT_EQ(super, DefWindowProcW);
  TestWindow window;
  EXPECT_EQ(window.CreateOfClass(info, nullptr, nullptr, nullptr, kHiddenPopup, 0, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(ModuleState::window.creationList, nullptr);
}

}  // namespace
