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
#include "ShellTestHelpers.h"
#include "app/AppIdentity.h"
#include "app/LookupNest.h"
#include "app/MainWindow.h"
#include "res/ResourceIds.h"

namespace {

// A hand-off of the text with its NUL; null: a record without data.
LRESULT SendText(HWND window, const wchar_t* text) {
  std::wstring payload = text != nullptr ? text : L"";
  COPYDATASTRUCT record = {};
  record.cbData = static_cast<DWORD>((payload.size() + 1) * sizeof(wchar_t));
  record.lpData = text != nullptr ? payload.data() : nullptr;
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
  EXPECT_TRUE(ShellHasIcon(window));
  // Another one created under watch, so that the tip handed to the shell is seen.
  const TipWatch watch;
  MainWindow other;
  const HWND otherWindow = other.Create();
  ASSERT_NE(otherWindow, nullptr);
  EXPECT_TRUE(ShellHasIcon(otherWindow));
  ASSERT_NE(watch.Tip(), nullptr);
  EXPECT_EQ(*watch.Tip(), L"Lexidart");
  DestroyWindow(otherWindow);
}

// Taken by this window under the program's id: the key is free once the window lets go of it.
TEST_F(MainWindowTest, CreationTakesTheHotKey) {
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(RegisterHotKey(other, 1, MOD_CONTROL | MOD_SHIFT, 'A'));
  EXPECT_TRUE(UnregisterHotKey(window, HOTKEY_LOOKUP));
  EXPECT_TRUE(RegisterHotKey(other, 1, MOD_CONTROL | MOD_SHIFT, 'A'));
  UnregisterHotKey(other, 1);
  DestroyWindow(other);
}

struct HandOffCase {
  const char* name;
  std::vector<const wchar_t*> sent;  // null: a record without data
  std::vector<std::wstring> lookedUp;
};

class HandOffTest : public MainWindowTest, public testing::WithParamInterface<HandOffCase> {};

// Nothing is looked up while the sender waits: each hand-off posts one lookup of the text
// stored last, double quotes removed.
TEST_P(HandOffTest, LooksUpTheLastTextOncePerHandOffAfterwards) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    FakeHelpSystem help;
    std::vector<std::wstring> keywords;
    help.behaviour.duringSearchContext = &keywords;
    help.behaviour.duringSearch = [](void* context, LPCOLESTR keyword) {
      static_cast<std::vector<std::wstring>*>(context)->push_back(keyword);
    };
    for (const wchar_t* text : GetParam().sent) EXPECT_EQ(SendText(window, text), 0);
    EXPECT_EQ(help.record.searches, 0);
    size_t posts = 0;
    MSG posted;
    for (; TakePosted(window, MSG_RUN_PENDING_LOOKUP, posted); ++posts) DispatchMessageW(&posted);
    EXPECT_EQ(posts, GetParam().sent.size());
    EXPECT_EQ(keywords, GetParam().lookedUp);
  }
  CoUninitialize();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HandOffTest,
    testing::Values(
        // One hand-off.
        HandOffCase{"Name", {L"MessageBox"}, {L"MessageBox"}},
        HandOffCase{"Quoted", {L"\"MessageBox\""}, {L"MessageBox"}},
        HandOffCase{"QuoteInside", {L"Create\"Window"}, {L"CreateWindow"}},
        HandOffCase{"BlanksKept", {L" Message Box "}, {L" Message Box "}},
        HandOffCase{"QuotesOnly", {L"\"\"\""}, {}}, HandOffCase{"Empty", {L""}, {}},
        // Two before their lookups run: the second replaces the first, also by nothing.
        HandOffCase{"EachReplacesTheLast", {L"First", L"Second"}, {L"Second", L"Second"}},
        HandOffCase{"NoDataReplacesTheLast", {L"First", nullptr}, {}}),
    [](const testing::TestParamInfo<HandOffCase>& info) { return std::string(info.param.name); });

// Another program's hot key looks nothing up, the program's own the clipboard, against a help
// system of the test's own.
TEST_F(MainWindowTest, OnlyTheProgramsOwnHotKeyLooksUp) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    FakeHelpSystem help;
    ASSERT_TRUE(SetClipboardText(window, L"GetDC"));
    const LPARAM keys = MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'A');
    EXPECT_EQ(SendMessageW(window, WM_HOTKEY, HOTKEY_LOOKUP + 1, keys), 0);
    EXPECT_EQ(help.record.searches, 0);
    EXPECT_EQ(SendMessageW(window, WM_HOTKEY, HOTKEY_LOOKUP, keys), 0);
    EXPECT_EQ(help.record.searches, 1);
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
  const TipWatch watch;
  SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(ShellHasIcon(window));
  ASSERT_NE(watch.Tip(), nullptr);
  EXPECT_EQ(*watch.Tip(), L"");
}

// Quit code 0, once: the frame posts none of its own for a pop-up.
TEST_F(MainWindowTest, DestroyingTheWindowQuitsWithZero) {
  ASSERT_TRUE(DestroyWindow(window));
  MSG quit;
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
  EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
