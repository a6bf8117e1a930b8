// MainWindow in the test program: its class and creation values, what creation sets up, and the
// entries of its map that start a lookup or must not. (Lookups through the help system run in
// the end-to-end tests, against the stand-in help server.)
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../lookup/ClipboardContents.h"
#include "../lookup/FakeHelpSystem.h"
#include "app/AppIdentity.h"
#include "app/LookupNest.h"
#include "app/MainWindow.h"
#include "res/ResourceIds.h"

namespace {

bool TakePosted(HWND window, UINT message, MSG& taken) {
  return PeekMessageW(&taken, window, message, message, PM_REMOVE) != FALSE;
}

LRESULT SendText(HWND window, const std::wstring& text) {
  std::wstring payload = text;
  COPYDATASTRUCT record = {};
  record.cbData = static_cast<DWORD>((payload.size() + 1) * sizeof(wchar_t));
  record.lpData = payload.data();
  return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window = mainWindow.Create();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    if (IsWindow(window)) DestroyWindow(window);
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  MainWindow mainWindow;
  HWND window = nullptr;
};

TEST_F(MainWindowTest, IsAHiddenTransparentPopupOfTheInstanceClass) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, INSTANCE_NAME);
  EXPECT_EQ(FindWindowW(INSTANCE_NAME, nullptr), window);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_POPUP | WS_VISIBLE), static_cast<LONG>(WS_POPUP));
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT, WS_EX_TRANSPARENT);
  wchar_t title[8] = {L'?'};
  EXPECT_EQ(GetWindowTextW(window, title, 8), 0);
  EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0u);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
}

TEST_F(MainWindowTest, HasTheTrayMenuAsItsMenu) {
  const HMENU popup = GetSubMenu(GetMenu(window), 0);
  ASSERT_NE(popup, nullptr);
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) ids.push_back(GetMenuItemID(popup, i));
  EXPECT_EQ(ids, (std::vector<UINT>{ID_TRAY_SEARCH, 0, ID_TRAY_ABOUT, ID_TRAY_EXIT}));
}

TEST_F(MainWindowTest, CreationAddsTheIconWithItsTip) {
  const NOTIFYICONDATAW* record = mainWindow.IconRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->hWnd, window);
  EXPECT_STREQ(record->szTip, L"Lexidart");
}

TEST_F(MainWindowTest, CreationTakesTheHotKey) {
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(RegisterHotKey(other, 1, MOD_CONTROL | MOD_SHIFT, 'A'));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  DestroyWindow(other);
}

struct HandOffCase {
  const char* name;
  std::wstring sent;
  std::wstring stored;
};

class HandOffTest : public MainWindowTest, public testing::WithParamInterface<HandOffCase> {};

// Stored without double quotes and looked up later, from a posted message.
TEST_P(HandOffTest, StoresTheTextAndPostsItsLookup) {
  EXPECT_EQ(SendText(window, GetParam().sent), 0);
  EXPECT_EQ(std::wstring(mainWindow.PendingQuery().Chars()), GetParam().stored);
  MSG posted;
  ASSERT_TRUE(TakePosted(window, MSG_RUN_PENDING_LOOKUP, posted));
  EXPECT_EQ(posted.wParam, 0u);
  EXPECT_EQ(posted.lParam, 0);
  EXPECT_FALSE(TakePosted(window, MSG_RUN_PENDING_LOOKUP, posted));
}

INSTANTIATE_TEST_SUITE_P(Texts, HandOffTest,
                         testing::Values(HandOffCase{"Name", L"MessageBox", L"MessageBox"},
                                         HandOffCase{"Quoted", L"\"MessageBox\"", L"MessageBox"},
                                         HandOffCase{"QuoteInside", L"Create\"Window", L"CreateWindow"},
                                         HandOffCase{"BlanksKept", L" Message Box ", L" Message Box "},
                                         HandOffCase{"QuotesOnly", L"\"\"\"", L""},
                                         HandOffCase{"Empty", L"", L""}),
                         [](const testing::TestParamInfo<HandOffCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(MainWindowTest, EachHandOffReplacesTheLast) {
  SendText(window, L"First");
  SendText(window, L"Second");
  EXPECT_STREQ(mainWindow.PendingQuery().Chars(), L"Second");
  MSG posted;
  EXPECT_TRUE(TakePosted(window, MSG_RUN_PENDING_LOOKUP, posted));
  EXPECT_TRUE(TakePosted(window, MSG_RUN_PENDING_LOOKUP, posted));
}

TEST_F(MainWindowTest, AHandOffWithoutDataStoresTheEmptyText) {
  SendText(window, L"First");
  COPYDATASTRUCT record = {};
  record.cbData = 8;
  SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
  EXPECT_STREQ(mainWindow.PendingQuery().Chars(), L"");
}

// A pending lookup of nothing and another program's hot key look nothing up, beside their twins
// that do, against a help system of the test's own.
TEST_F(MainWindowTest, OnlyAPendingNameAndTheProgramsOwnHotKeyLookUp) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    FakeHelpSystem help;
    EXPECT_EQ(SendMessageW(window, MSG_RUN_PENDING_LOOKUP, 0, 0), 0);
    EXPECT_EQ(help.record.searches, 0);
    SendText(window, L"MessageBox");
    EXPECT_EQ(SendMessageW(window, MSG_RUN_PENDING_LOOKUP, 0, 0), 0);
    EXPECT_EQ(help.record.searches, 1);

    ASSERT_TRUE(SetClipboardText(window, L"GetDC"));
    const LPARAM keys = MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'A');
    EXPECT_EQ(SendMessageW(window, WM_HOTKEY, HOTKEY_LOOKUP + 1, keys), 0);
    EXPECT_EQ(help.record.searches, 1);
    EXPECT_EQ(SendMessageW(window, WM_HOTKEY, HOTKEY_LOOKUP, keys), 0);
    EXPECT_EQ(help.record.searches, 2);
    EXPECT_EQ(help.record.keyword, L"GetDC");
  }
  CoUninitialize();
}

// Triggers dispatched while a lookup waits nest no deeper than the bound; of those past it only
// the latest runs, once, as soon as there is room; and a hand-off that comes meanwhile leaves
// the text of the lookup in progress as it was.
TEST_F(MainWindowTest, NestedLookupsStopAtTheBoundAndTheLatestRunsAfter) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    FakeHelpSystem help;
    ASSERT_TRUE(SetClipboardText(window, L"GetDC"));
    SendText(window, L"Last");
    MSG posted;
    ASSERT_TRUE(TakePosted(window, MSG_RUN_PENDING_LOOKUP, posted));
    for (int i = 0; i < 10; ++i) PostMessageW(window, WM_HOTKEY, HOTKEY_LOOKUP, 0);
    PostMessageW(window, MSG_RUN_PENDING_LOOKUP, 0, 0);
    struct Nest {
      HWND window;
      int depth = 0, most = 0;
      std::vector<std::wstring> keywords = {};
    } nest{window};
    help.behaviour.duringSearchContext = &nest;
    help.behaviour.duringSearch = [](void* context, LPCOLESTR keyword) {
      auto& n = *static_cast<Nest*>(context);
      n.most = std::max(n.most, ++n.depth);
      const std::wstring before = keyword;
      if (before == L"Last") SendText(n.window, L"Other");
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      EXPECT_EQ(std::wstring(keyword), before);
      n.keywords.push_back(keyword);
      --n.depth;
    };
    SendMessageW(window, WM_HOTKEY, HOTKEY_LOOKUP, 0);
    EXPECT_EQ(nest.most, MAX_NESTED_LOOKUPS);
    EXPECT_EQ(help.record.searches, MAX_NESTED_LOOKUPS + 2);
    EXPECT_EQ(std::count(nest.keywords.begin(), nest.keywords.end(), L"Last"), 1);
    EXPECT_EQ(std::count(nest.keywords.begin(), nest.keywords.end(), L"Other"), 1);
  }
  CoUninitialize();
}

TEST_F(MainWindowTest, ExitPostsCloseWhateverTheNotificationCode) {
  for (const WORD code : {0, 1, 0xFFFF}) {
    EXPECT_EQ(SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_TRAY_EXIT, code), 77), 0);
    MSG posted;
    EXPECT_TRUE(TakePosted(window, WM_CLOSE, posted)) << "code " << code;
  }
}

// The map chains to the tray icon's handler.
TEST_F(MainWindowTest, TrayCallbacksReachTheTrayIcon) {
  EXPECT_EQ(SendMessageW(window, MSG_TRAY_NOTIFY, 129, WM_LBUTTONDOWN), E_FAIL);
  EXPECT_EQ(SendMessageW(window, MSG_TRAY_NOTIFY, 128, WM_LBUTTONDOWN), 0);
  MSG posted;
  ASSERT_TRUE(TakePosted(window, WM_COMMAND, posted));
  EXPECT_EQ(posted.wParam, static_cast<WPARAM>(ID_TRAY_SEARCH));
  SendMessageW(window, mainWindow.TaskbarCreatedMessage(), 0, 0);
  ASSERT_NE(mainWindow.IconRecord(), nullptr);
  EXPECT_STREQ(mainWindow.IconRecord()->szTip, L"");
}

// Quit code 0, once: the frame posts none of its own for a pop-up. (Whether the icon outlives
// the window cannot be seen here: Wine's tray drops the icons of a destroyed window itself.)
TEST_F(MainWindowTest, DestroyingTheWindowQuitsWithZero) {
  ASSERT_TRUE(DestroyWindow(window));
  MSG quit;
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
  EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_NE(mainWindow.IconRecord(), nullptr);
}

}  // namespace
