// The tray icon on a plain host window: the record it hands the shell, the tip, the callbacks,
// the menu it shows, and its return after "TaskbarCreated".
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppIdentity.h"
#include "app/TrayIcon.h"
#include "framework/OwnedHandle.h"
#include "res/ResourceIds.h"

namespace {

struct MenuSeen {
  int shown = 0;
  std::vector<UINT> ids;
  std::vector<bool> separators;
  UINT defaultPosition = static_cast<UINT>(-1);
  HWND foreground = nullptr;
  HMENU menu = nullptr;
};

struct Host {
  TrayIcon tray;
  MenuSeen seen;
  OwnedWindow window;
};
Host* host = nullptr;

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
      seen.foreground = GetForegroundWindow();
    }
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) EndMenu();
    LRESULT result = 0;
    if (host->tray.RouteTrayMessage(window, message, wParam, lParam, result, 0)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Takes one message of this kind off the window's queue; false when none is there.
bool TakePosted(HWND window, UINT message, MSG& taken) {
  return PeekMessageW(&taken, window, message, message, PM_REMOVE) != FALSE;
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

TEST_F(TrayIconTest, AddIconHandsTheShellTheVersionTwoRecord) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  const NOTIFYICONDATAW* record = Tray().IconRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->cbSize, sizeof(void*) == 4 ? 936u : 952u);
  EXPECT_EQ(record->hWnd, Window());
  EXPECT_EQ(record->uID, 128u);
  EXPECT_EQ(record->uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(record->uCallbackMessage, 2024u);
  EXPECT_NE(record->hIcon, nullptr);
  EXPECT_EQ(record->hIcon, LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128)));
  EXPECT_STREQ(record->szTip, L"");
}

struct TipCase {
  const char* name;
  size_t length;
  size_t kept;
};

class TipTest : public TrayIconTest, public testing::WithParamInterface<TipCase> {};

// Tips longer than the record's 128 units keep their first 127.
TEST_P(TipTest, CopiesTheTipIntoTheRecord) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  const std::wstring tip(GetParam().length, L'x');
  EXPECT_TRUE(Tray().SetTip(tip.c_str()));
  EXPECT_EQ(std::wstring(Tray().IconRecord()->szTip), std::wstring(GetParam().kept, L'x'));
  EXPECT_EQ(Tray().IconRecord()->uFlags, static_cast<UINT>(NIF_TIP));
}

INSTANTIATE_TEST_SUITE_P(Lengths, TipTest,
                         testing::Values(TipCase{"Empty", 0, 0}, TipCase{"Short", 8, 8},
                                         TipCase{"JustFits", 127, 127}, TipCase{"OneTooMany", 128, 127},
                                         TipCase{"FarTooLong", 300, 127}),
                         [](const testing::TestParamInfo<TipCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TrayIconTest, WithoutARecordNothingIsChanged) {
  EXPECT_FALSE(Tray().SetTip(L"Lexidart"));
  EXPECT_FALSE(Tray().RemoveIcon());
  EXPECT_EQ(Tray().IconRecord(), nullptr);
}

TEST_F(TrayIconTest, RemoveIconDeletesTheIconOnce) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  NOTIFYICONDATAW probe = *Tray().IconRecord();
  probe.uFlags = NIF_TIP;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &probe));
  EXPECT_TRUE(Tray().RemoveIcon());
  EXPECT_EQ(Tray().IconRecord(), nullptr);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &probe));
  EXPECT_FALSE(Tray().RemoveIcon());
}

TEST_F(TrayIconTest, DestructionTakesTheIconAway) {
  NOTIFYICONDATAW probe;
  {
    TrayIcon own;
    ASSERT_EQ(own.AddIcon(Window()), S_OK);
    probe = *own.IconRecord();
  }
  probe.uFlags = NIF_TIP;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &probe));
}

struct CallbackCase {
  const char* name;
  bool withRecord;
  WPARAM iconId;
  LPARAM mouse;
  BOOL handled;
  LRESULT result;
  bool postsSearch;
};

class CallbackTest : public TrayIconTest, public testing::WithParamInterface<CallbackCase> {};

TEST_P(CallbackTest, AnswersTheShellsCallback) {
  const CallbackCase& c = GetParam();
  if (c.withRecord) {
    ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  }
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
        CallbackCase{"OtherIconId", true, 129, WM_LBUTTONDOWN, TRUE, E_FAIL, false},
        CallbackCase{"NoRecord", false, 128, WM_LBUTTONDOWN, TRUE, E_FAIL, false},
        // This icon's: acted on, then left to default processing.
        CallbackCase{"LeftPressSearches", true, 128, WM_LBUTTONDOWN, FALSE, 0, true},
        CallbackCase{"HighWordIgnored", true, 128, MAKELPARAM(WM_LBUTTONDOWN, 7), FALSE, 0, true},
        CallbackCase{"LeftReleaseNothing", true, 128, WM_LBUTTONUP, FALSE, 0, false},
        CallbackCase{"RightPressNothing", true, 128, WM_RBUTTONDOWN, FALSE, 0, false},
        CallbackCase{"MouseMoveNothing", true, 128, WM_MOUSEMOVE, FALSE, 0, false}),
    [](const testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

TEST_F(TrayIconTest, RightReleaseShowsTheMenuWithSearchAsDefault) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  MSG stale;
  while (TakePosted(Window(), WM_NULL, stale)) {
  }
  LRESULT result = 12345;
  EXPECT_FALSE(Route(MSG_TRAY_NOTIFY, 128, WM_RBUTTONUP, result));
  EXPECT_EQ(result, 0);

  const MenuSeen& seen = state.seen;
  ASSERT_EQ(seen.shown, 1);
  EXPECT_EQ(seen.ids, (std::vector<UINT>{ID_TRAY_SEARCH, 0, ID_TRAY_ABOUT, ID_TRAY_EXIT}));
  EXPECT_EQ(seen.separators, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(seen.defaultPosition, 0u);
  EXPECT_EQ(seen.foreground, Window());
  // Shown from a loaded menu, which is gone again afterwards.
  EXPECT_FALSE(IsMenu(seen.menu));
  MSG after;
  EXPECT_TRUE(TakePosted(Window(), WM_NULL, after));
}

TEST_F(TrayIconTest, TaskbarCreatedPutsTheIconBackWithoutItsTip) {
  ASSERT_NE(Tray().TaskbarCreatedMessage(), 0u);
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  ASSERT_TRUE(Tray().SetTip(L"Lexidart"));
  LRESULT result = 12345;
  EXPECT_FALSE(Route(Tray().TaskbarCreatedMessage(), 0, 0, result));
  EXPECT_EQ(result, 0);
  const NOTIFYICONDATAW* record = Tray().IconRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_STREQ(record->szTip, L"");
  NOTIFYICONDATAW probe = *record;
  probe.uFlags = NIF_TIP;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &probe));
}

TEST_F(TrayIconTest, TaskbarCreatedWithoutARecordAddsNothing) {
  LRESULT result = 12345;
  EXPECT_FALSE(Route(Tray().TaskbarCreatedMessage(), 0, 0, result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Tray().IconRecord(), nullptr);
}

TEST_F(TrayIconTest, OtherMessagesAreNotRouted) {
  ASSERT_EQ(Tray().AddIcon(Window()), S_OK);
  LRESULT result = 12345;
  EXPECT_FALSE(Route(WM_USER + 999, 128, WM_LBUTTONDOWN, result));
  EXPECT_EQ(result, 12345);
}

}  // namespace
