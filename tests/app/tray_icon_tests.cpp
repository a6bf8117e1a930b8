// The tray icon on a plain host window, as the shell sees it: the icon, the tip, the callbacks,
// the menu it shows, and its return after "TaskbarCreated".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestHelpers.h"
#include "app/AppIdentity.h"
#include "app/TrayIcon.h"
#include "framework/OwnedHandle.h"
#include "res/ResourceIds.h"

DECLARE_IMPORT_SLOT(setForegroundSlot, SetForegroundWindow, 4);

namespace {

struct MenuSeen {
  int shown = 0;
  std::vector<UINT> ids;
  std::vector<bool> separators;
  UINT defaultPosition = static_cast<UINT>(-1);
  // The foreground the program had asked for when the menu came up: whether the system grants
  // it is the system's affair.
  HWND foregroundAsked = nullptr;
  HMENU menu = nullptr;
};

struct Host {
  TrayIcon tray;
  MenuSeen seen;
  OwnedWindow window;
};
Host* host = nullptr;
HWND foregroundAsked = nullptr;
decltype(&SetForegroundWindow) setForeground = nullptr;

BOOL WINAPI AskForeground(HWND window) {
  foregroundAsked = window;
  return setForeground(window);
}

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (host != nullptr) {
    if (message == WM_INITMENUPOPUP) {
      const auto menu = reinterpret_cast<HMENU>(wParam);
      MenuSeen& seen = host->seen;
      ++seen.shown;
      seen.menu = menu;
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        seen.ids.push_back(GetMenuItemID(menu, i));
        MENUITEMINFOW item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, i, TRUE, &item);
        seen.separators.push_back((item.fType & MFT_SEPARATOR) != 0);
      }
      seen.defaultPosition = GetMenuDefaultItem(menu, TRUE, 0);
      seen.foregroundAsked = foregroundAsked;
    }
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) EndMenu();
    LRESULT result = 0;
    if (host->tray.RouteTrayMessage(window, message, wParam, lParam, result, 0)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class TrayIconTest : public testing::Test {
 protected:
  void SetUp() override {
    static const ATOM atom = [] {
      WNDCLASSW windowClass = {};
      windowClass.lpfnWndProc = HostProcedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = L"Lexidart tray test";
      return RegisterClassW(&windowClass);
    }();
    ASSERT_NE(atom, 0);
    host = &state;
    state.window.reset(CreateWindowExW(WS_EX_TRANSPARENT, L"Lexidart tray test", L"", WS_POPUP, 0, 0, 0, 0,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(state.window);
  }
  void TearDown() override {
    state.tray.RemoveIcon();
    state.window.reset();
    host = nullptr;
  }

  HWND Window() const { return state.window.get(); }
  TrayIcon& Tray() { return state.tray; }

  // Routes one message as the host's window procedure would; answers whether it was handled.
  BOOL Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return Tray().RouteTrayMessage(Window(), message, wParam, lParam, result, 0);
  }

  Host state;
};

TEST_F(TrayIconTest, AddIconPutsTheIconInTheNotificationArea) {
  EXPECT_FALSE(ShellHasIcon(Window()));
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  EXPECT_TRUE(ShellHasIcon(Window()));
}

// A left press on the icon in Wine's notification area, where icons take slots a little wider
// than a small icon from the right end: the shell calls the icon back with the program's
// message, whose handler asks for "&Search...". Each press is sent, so the shell's call back,
// queued before the send returns, is taken by the next look at the queue.
TEST_F(TrayIconTest, APressOnTheIconReachesItsCallback) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  const HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  ASSERT_NE(tray, nullptr);
  RECT area = {};
  GetClientRect(tray, &area);
  const int step = GetSystemMetrics(SM_CXSMICON);
  bool searched = false;
  for (int x = area.right - step / 2; !searched && x > area.right - 32 * step; x -= step) {
    const LPARAM point = MAKELPARAM(x, (area.top + area.bottom) / 2);
    SendMessageW(tray, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(tray, WM_LBUTTONUP, 0, point);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    searched = TakePosted(Window(), WM_COMMAND, message) && message.wParam == ID_TRAY_SEARCH;
  }
  EXPECT_TRUE(searched);
}

struct TipCase {
  const char* name;
  size_t length;
  size_t kept;
};

class TipTest : public TrayIconTest, public testing::WithParamInterface<TipCase> {};

// Tips longer than the record's 128 units keep their first 127.
TEST_P(TipTest, HandsTheShellTheTip) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  const TipWatch watch;
  const std::wstring tip(GetParam().length, L'x');
  EXPECT_TRUE(Tray().SetTip(tip.c_str()));
  ASSERT_NE(watch.Tip(), nullptr);
  EXPECT_EQ(*watch.Tip(), std::wstring(GetParam().kept, L'x'));
}

INSTANTIATE_TEST_SUITE_P(Lengths, TipTest,
                         testing::Values(TipCase{"Empty", 0, 0}, TipCase{"Short", 8, 8},
                                         TipCase{"JustFits", 127, 127}, TipCase{"OneTooMany", 128, 127},
                                         TipCase{"FarTooLong", 300, 127}),
                         [](const testing::TestParamInfo<TipCase>& info) {
                           return std::string(info.param.name);
                         });

// Nothing added or never added: nothing to change, remove, answer or put back.
TEST_F(TrayIconTest, WithoutARecordNothingIsDone) {
  const TipWatch watch;
  EXPECT_FALSE(Tray().SetTip(L"Lexidart"));
  EXPECT_FALSE(Tray().RemoveIcon());
  LRESULT result = 12345;
  EXPECT_TRUE(Route(MSG_TRAY_NOTIFY, IDR_TRAY, WM_LBUTTONDOWN, result));
  EXPECT_EQ(result, E_FAIL);
  EXPECT_TRUE(Route(MSG_TRAY_NOTIFY, IDR_TRAY, WM_RBUTTONUP, result));
  EXPECT_EQ(state.seen.shown, 0);
  result = 12345;
  EXPECT_FALSE(Route(RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, result));
  EXPECT_EQ(result, 0);
  MSG posted;
  EXPECT_FALSE(TakePosted(Window(), WM_COMMAND, posted));
  EXPECT_FALSE(ShellHasIcon(Window()));
  EXPECT_EQ(watch.Tip(), nullptr);
}

TEST_F(TrayIconTest, RemoveIconDeletesTheIconOnce) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  EXPECT_TRUE(Tray().RemoveIcon());
  EXPECT_FALSE(ShellHasIcon(Window()));
  EXPECT_FALSE(Tray().RemoveIcon());
  EXPECT_FALSE(Tray().SetTip(L"Lexidart"));
}

TEST_F(TrayIconTest, DestructionTakesTheIconAway) {
  {
    TrayIcon own;
    ASSERT_EQ(own.AddIcon(Window()), S_OK);
    ASSERT_TRUE(ShellHasIcon(Window()));
  }
  EXPECT_FALSE(ShellHasIcon(Window()));
}

struct CallbackCase {
  const char* name;
  WPARAM iconId;
  LPARAM mouse;
  BOOL handled;
  LRESULT result;
  bool postsSearch;
};

class CallbackTest : public TrayIconTest, public testing::WithParamInterface<CallbackCase> {};

TEST_P(CallbackTest, AnswersTheShellsCallback) {
  const CallbackCase& c = GetParam();
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  LRESULT result = 12345;
  EXPECT_EQ(Route(MSG_TRAY_NOTIFY, c.iconId, c.mouse, result), c.handled);
  EXPECT_EQ(result, c.result);
  MSG posted;
  const bool search = TakePosted(Window(), WM_COMMAND, posted);
  EXPECT_EQ(search, c.postsSearch);
  if (search) {
    EXPECT_EQ(posted.wParam, static_cast<WPARAM>(ID_TRAY_SEARCH));
    EXPECT_EQ(posted.lParam, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, CallbackTest,
    testing::Values(
        // Not this icon's: answered E_FAIL and kept from default processing.
        CallbackCase{"OtherIconId", 129, WM_LBUTTONDOWN, TRUE, E_FAIL, false},
        // This icon's: acted on, then left to default processing.
        CallbackCase{"LeftPressSearches", 128, WM_LBUTTONDOWN, FALSE, 0, true},
        CallbackCase{"HighWordIgnored", 128, MAKELPARAM(WM_LBUTTONDOWN, 7), FALSE, 0, true},
        CallbackCase{"LeftReleaseNothing", 128, WM_LBUTTONUP, FALSE, 0, false},
        CallbackCase{"RightPressNothing", 128, WM_RBUTTONDOWN, FALSE, 0, false},
        CallbackCase{"MouseMoveNothing", 128, WM_MOUSEMOVE, FALSE, 0, false}),
    [](const testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

TEST_F(TrayIconTest, RightReleaseShowsTheMenuWithSearchAsDefault) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  setForeground = setForegroundSlot;
  foregroundAsked = nullptr;
  PatchImport(setForegroundSlot, &AskForeground);
  MSG stale;
  while (TakePosted(Window(), WM_NULL, stale)) {
  }
  LRESULT result = 12345;
  EXPECT_FALSE(Route(MSG_TRAY_NOTIFY, 128, WM_RBUTTONUP, result));
  PatchImport(setForegroundSlot, setForeground);
  EXPECT_EQ(result, 0);

  const MenuSeen& seen = state.seen;
  ASSERT_EQ(seen.shown, 1);
  EXPECT_EQ(seen.ids, (std::vector<UINT>{ID_TRAY_SEARCH, 0, ID_TRAY_ABOUT, ID_TRAY_EXIT}));
  EXPECT_EQ(seen.separators, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(seen.defaultPosition, 0u);
  EXPECT_EQ(seen.foregroundAsked, Window());
  // Shown from a loaded menu, which is gone again afterwards.
  EXPECT_FALSE(IsMenu(seen.menu));
  MSG after;
  EXPECT_TRUE(TakePosted(Window(), WM_NULL, after));
}

// The message the shell broadcasts when it starts again, which has lost every icon.
TEST_F(TrayIconTest, TaskbarCreatedPutsTheIconBackWithoutItsTip) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  const TipWatch watch;
  ASSERT_TRUE(Tray().SetTip(L"Lexidart"));
  LRESULT result = 12345;
  EXPECT_FALSE(Route(RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, result));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ShellHasIcon(Window()));
  ASSERT_NE(watch.Tip(), nullptr);
  EXPECT_EQ(*watch.Tip(), L"");
}

TEST_F(TrayIconTest, OtherMessagesAreNotRouted) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  LRESULT result = 12345;
  EXPECT_FALSE(Route(WM_USER + 999, 128, WM_LBUTTONDOWN, result));
  EXPECT_EQ(result, 12345);
}

}  // namespace
