/*
 * Tests that activating a link label opens its target through the shell and marks the label
 * visited only on success. OpenedFile writes a small .ini file in the temp folder, then finds the
 * viewer that the open starts as a child of this process and waits for its window. On destruction
 * it terminates the viewer and deletes the file. Each label lives in a LinkTestDialog, whose
 * record of parent messages shows that activation sent nothing to the parent.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <string>

#include "ClientSnapshot.h"
#include "LinkTestDialog.h"
#include "about/LinkLabel.h"
#include "framework/OwnedHandle.h"

namespace {

constexpr RECT BOUNDS = {10, 10, 310, 60};

// Wine's prefix associates .ini files with its notepad, so the shell can really open one
// without a browser.
class OpenedFile {
 public:
  OpenedFile() {
    WCHAR folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // The process id keeps concurrent test processes apart, and FindViewer looks for this name in
    // window titles.
    name = L"lexidart-link-" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    path = std::wstring(folder) + name;
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    // Eight bytes is the header without a terminator; the handle closes when the constructor ends.
    WriteFile(file.get(), "[link]\r\n", 8, &written, nullptr);
  }
  ~OpenedFile() {
    CloseViewer();
    DeleteFileW(path.c_str());
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  // The viewer's window showing the file: the shell starts the viewer as this program's child,
  // which is waited for until it takes input, its window then up with the file in its title.
  // Only a hang reaches the bound.
  HWND WaitForViewer() {
    const FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    // The loop ends at the first child that opens; if OpenProcess fails, process stays empty and
    // the search goes on.
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more && !process;
         more = Process32NextW(snapshot.get(), &entry)) {
      if (entry.th32ParentProcessID != GetCurrentProcessId()) continue;
      processId = entry.th32ProcessID;
      process.reset(
          OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, processId));
    }
    // WaitForInputIdle returns 0 once the viewer waits for input; a timeout or failure gives null.
    if (!process || WaitForInputIdle(process.get(), kHangMs) != 0) return nullptr;
    EnumWindows(FindViewer, reinterpret_cast<LPARAM>(this));
    return viewer;
  }

  std::wstring path;

 private:
  static constexpr DWORD kHangMs = 60000;

  static BOOL CALLBACK FindViewer(HWND window, LPARAM self) {
    auto* file = reinterpret_cast<OpenedFile*>(self);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    WCHAR title[MAX_PATH] = {};
    GetWindowTextW(window, title, MAX_PATH);
    // A window matches only if it belongs to the viewer's process, is visible and has the file
    // name, not the full path, in its title.
    if (owner != file->processId || !IsWindowVisible(window) ||
        std::wstring(title).find(file->name) == std::wstring::npos) {
      return TRUE;
    }
    file->viewer = window;
    return FALSE;
  }

  void CloseViewer() {
    if (!process) return;
    // The wait, bounded by kHangMs, lets the process exit before the destructor deletes the file.
    TerminateProcess(process.get(), 0);
    WaitForSingleObject(process.get(), kHangMs);
  }

  std::wstring name;
  DWORD processId = 0;
  KernelHandle process;
  HWND viewer = nullptr;
};

class LinkActivationTest : public ::testing::Test {
 protected:
  LinkLabel& FileLink(const std::wstring& target) {
    LinkLabel& link = host.AddLink(LLS_MARKUP, SS_LEFT, L"Open <a>HHH file</a>", 500, BOUNDS);
    // EXPECT_TRUE records a failure without leaving the helper, which must still return a
    // reference.
    EXPECT_TRUE(link.SetTargetText(target.c_str()));
    return link;
  }
  LinkTestDialog host;
};

TEST_F(LinkActivationTest, SuccessfulOpenTurnsTheLinkVisited) {
  OpenedFile file;
  LinkLabel& link = FileLink(file.path);
  const RECT linkRect = link.LinkRect();
  const LPARAM centre =
      MAKELPARAM((linkRect.left + linkRect.right) / 2, (linkRect.top + linkRect.bottom) / 2);
  // A button-down and button-up at the link's centre, sent straight to the control rather than
  // through the input queue.
  SendMessageW(link.WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, centre);
  SendMessageW(link.WindowHandle(), WM_LBUTTONUP, 0, centre);

  EXPECT_TRUE(link.Visited());
  EXPECT_NE(file.WaitForViewer(), nullptr);
  // An empty record means the click sent neither WM_COMMAND nor WM_NOTIFY to the parent.
  EXPECT_TRUE(LinkTestDialog::received.empty());
  const ClientSnapshot shot(link.WindowHandle());
  // At least one full row in the visited colour, such as an underline, and no pixels left in the
  // unvisited colour.
  EXPECT_GE(shot.FullRows(DEFAULT_VISITED_COLOR, linkRect), 1);
  EXPECT_EQ(shot.Count(DEFAULT_LINK_COLOR, linkRect), 0);
}

// A failed open leaves the link unvisited and says nothing, with or without a target.
TEST_F(LinkActivationTest, FailedOpenChangesNothing) {
  LinkLabel& missing = FileLink(L"C:\\no\\such\\folder\\lexidart.ini");
  EXPECT_FALSE(missing.ActivateLink());
  // The keyboard path is tried after the direct call, and it must fail the same way.
  SendMessageW(missing.WindowHandle(), WM_CHAR, VK_RETURN, 0);
  EXPECT_FALSE(missing.Visited());
  EXPECT_GE(ClientSnapshot(missing.WindowHandle()).FullRows(DEFAULT_LINK_COLOR, missing.LinkRect()), 1);

  // A second control with id 501 and no link text, so it has no target.
  LinkLabel& empty = host.AddLink(LLS_MARKUP, SS_LEFT, L"", 501, BOUNDS);
  ASSERT_EQ(empty.Target(), nullptr);
  EXPECT_FALSE(empty.ActivateLink());
  EXPECT_FALSE(empty.Visited());
  EXPECT_TRUE(LinkTestDialog::received.empty());
}

}  // namespace
