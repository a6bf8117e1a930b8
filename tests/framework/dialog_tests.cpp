#include <windows.h>

#include <gtest/gtest.h>

#include "TestWindows.h"
#include "test_resources.h"

namespace {

// While the dialog runs, re-sends WM_INITDIALOG and WM_COMMAND through the dialog manager:
// the first answers with the handler's own result, the second with TRUE from the procedure and
// its result in DWLP_MSGRESULT, which the manager hands back to the sender.
TEST(Dialog, HandledResultsReachTheDialogManager) {
  TestDialog dialog;
  HWND seenWindow = nullptr;
  LRESULT initAnswer = 0;
  LRESULT commandAnswer = 0;
  LONG_PTR commandSlot = 0;
  INT_PTR procedureAnswer = 0;
  bool installed = false;
  dialog.map = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) -> BOOL {
    switch (message) {
      case WM_INITDIALOG:
        if (lParam == 0) {
          seenWindow = window;
          PostMessageW(window, WM_APP, 0, 0);
        }
        result = 0x1234;
        return TRUE;
      case WM_COMMAND:
        if (LOWORD(wParam) != IDC_TEST_EDIT || HIWORD(wParam) != 0) return FALSE;
        result = 0x55;
        return TRUE;
      case WM_APP: {
        initAnswer = SendMessageW(window, WM_INITDIALOG, 0, 1);
        commandAnswer = SendMessageW(window, WM_COMMAND, IDC_TEST_EDIT, 0);
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        installed = GetWindowLongPtrW(window, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(dialog.ThunkCode());
        const auto procedure = reinterpret_cast<DLGPROC>(const_cast<void*>(dialog.ThunkCode()));
        procedureAnswer = procedure(window, WM_COMMAND, IDC_TEST_EDIT, 0);
        commandSlot = GetWindowLongPtrW(window, DWLP_MSGRESULT);
        EndDialog(window, 77);
        result = 0;
        return TRUE;
      }
      default:
        return FALSE;
    }
  };
  EXPECT_EQ(dialog.RunModalDialog(nullptr, IDD_TEST_DIALOG), 77);
  EXPECT_NE(seenWindow, nullptr);
  EXPECT_EQ(initAnswer, 0x1234);
  EXPECT_EQ(commandAnswer, 0x55);
  EXPECT_TRUE(installed);
  EXPECT_EQ(procedureAnswer, TRUE);
  EXPECT_EQ(commandSlot, 0x55);
  EXPECT_EQ(dialog.lastMapId, 0u);
  // Ended once, detached, and nothing left in the creation list.
  EXPECT_EQ(dialog.afterLastCount, 1);
  EXPECT_EQ(dialog.afterLastWindow, seenWindow);
  EXPECT_EQ(dialog.WindowHandle(), nullptr);
  EXPECT_EQ(ModuleState::window.creationList, nullptr);
}

// A template that does not exist leaves no record behind for a later window to take.
TEST(Dialog, MissingTemplateLeavesNoRecord) {
  TestDialog dialog;
  EXPECT_EQ(dialog.RunModalDialog(nullptr, IDD_MISSING_DIALOG), -1);
  EXPECT_EQ(ModuleState::window.creationList, nullptr);
  EXPECT_EQ(dialog.WindowHandle(), nullptr);
}

}  // namespace
