#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "ImportSlot.h"
#include "TestWindows.h"

DECLARE_IMPORT_SLOT(messageBeepSlot, MessageBeep, 4);

namespace {

int beeps = 0;

BOOL WINAPI CountingMessageBeep(UINT) { return ++beeps; }

constexpr int kButtonWidth = 50;
constexpr int kSeparatorWidth = 60;

// A rebar at the frame's top whose one band holds a tool bar of 50-pixel buttons
// 210 211 | 212 213 | 214, where 213 is disabled and 214 has a text of its own.
class ChevronTest : public FrameTest {
 protected:
  // No test of the program wants a real beep, so the stand-in stays.
  void SetUp() override {
    beeps = 0;
    PatchImport(messageBeepSlot, CountingMessageBeep);
  }

  void Build(int frameWidth, bool withButtons = true) {
    const HWND window = CreateFrame(frameWidth, 100);
    rebar = CreateChild(REBARCLASSNAMEW, CCS_NODIVIDER | RBS_VARHEIGHT);
    toolBar = CreateChild(TOOLBARCLASSNAMEW,
                          TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN);
    SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(toolBar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    SendMessageW(toolBar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kButtonWidth, 24));
    if (withButtons) {
      TBBUTTON buttons[] = {{I_IMAGENONE, 210, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
                            {I_IMAGENONE, 211, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
                            {kSeparatorWidth, 0, 0, BTNS_SEP, {}, 0, -1},
                            {I_IMAGENONE, 212, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
                            {I_IMAGENONE, 213, 0, BTNS_BUTTON, {}, 0, -1},
                            {kSeparatorWidth, 0, 0, BTNS_SEP, {}, 0, -1},
                            {I_IMAGENONE, 214, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1}};
      SendMessageW(toolBar, TB_ADDBUTTONSW, 7, reinterpret_cast<LPARAM>(buttons));
      TBBUTTONINFOW ownText = {};
      ownText.cbSize = sizeof ownText;
      ownText.dwMask = TBIF_TEXT;
      ownText.pszText = const_cast<LPWSTR>(L"Own fifth");
      SendMessageW(toolBar, TB_SETBUTTONINFOW, 214, reinterpret_cast<LPARAM>(&ownText));
    }
    REBARBANDINFOW band = {};
    band.cbSize = REBARBANDINFOW_V6_SIZE;
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    band.fStyle = RBBS_NOGRIPPER | RBBS_USECHEVRON;
    band.hwndChild = toolBar;
    band.cyMinChild = 24;
    band.cx = frameWidth;
    band.cxIdeal = 5 * kButtonWidth + 2 * kSeparatorWidth;
    SendMessageW(rebar, RB_INSERTBANDW, 0, reinterpret_cast<LPARAM>(&band));
    frame.toolBarWindow = rebar;
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(frameWidth, 100));
  }

  // Where the band cuts the tool bar: inside the wide separator after the second button.
  void ExpectCutAfterSecondButton() {
    RECT client = {}, second = {}, separator = {};
    GetClientRect(toolBar, &client);
    SendMessageW(toolBar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    SendMessageW(toolBar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&separator));
    ASSERT_LE(second.right, client.right);
    ASSERT_GT(separator.right, client.right);
  }

  HWND rebar = nullptr;
  HWND toolBar = nullptr;
};

TEST_F(ChevronTest, CutOffButtonsMakeTheMenu) {
  Build(150);
  ExpectCutAfterSecondButton();
  EXPECT_TRUE(SendMessageW(rebar, RB_PUSHCHEVRON, 0, 0));
  // The leading separator is dropped, the disabled button grayed, the own text preferred.
  EXPECT_EQ(frame.shownItems, L"Third|~Fourth|-|Own fifth");
  EXPECT_EQ(beeps, 0);
  EXPECT_FALSE(IsMenu(frame.shownMenu));
}

// No menu to show: a band with nothing cut off beeps once, an empty tool bar ends quietly.
TEST_F(ChevronTest, NoMenuToShow) {
  const struct {
    int frameWidth;
    bool withButtons;
    int beeps;
  } cases[] = {{400, true, 1}, {150, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameWidth);
    Build(c.frameWidth, c.withButtons);
    SendMessageW(rebar, RB_PUSHCHEVRON, 0, 0);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(frame.shownMenu, nullptr);
    DestroyWindow(frame.WindowHandle());
    beeps = 0;
  }
}

// A command bar: its menu's items at the cut-off buttons' positions, one of them a bitmap.
struct CommandBar {
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MSG_CMDBAR_GET_MENU) return reinterpret_cast<LRESULT>(active->menu);
    if (message == MSG_CMDBAR_TRACK_MENU) {
      const auto* request = reinterpret_cast<const CommandBarPopupRequest*>(lParam);
      active->request = *request;
      active->excludeSize = request->params->cbSize;
      try {
        active->items = DescribeMenu(request->menu);
      } catch (...) {
        active->items = L"(no memory)";
      }
      for (int i = 0; i < 3; ++i) active->trackedSubMenus[i] = GetSubMenu(request->menu, i == 2 ? 3 : i);
      return 0;
    }
    return CallWindowProcW(active->previous, window, message, wParam, lParam);
  }

  static inline CommandBar* active = nullptr;
  HMENU menu = CreateMenu();
  HMENU subMenus[7] = {};
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
  WNDPROC previous = nullptr;
  CommandBarPopupRequest request = {};
  UINT excludeSize = 0;
  std::wstring items;
  HMENU trackedSubMenus[3] = {};
};

TEST_F(ChevronTest, ACommandBarLendsItsSubMenusAndTracksTheMenu) {
  Build(150);
  ExpectCutAfterSecondButton();
  CommandBar bar;
  CommandBar::active = &bar;
  for (int i = 0; i < 7; ++i) {
    bar.subMenus[i] = CreatePopupMenu();
    const std::wstring text = L"Item " + std::to_wstring(i);
    if (i == 6) {
      AppendMenuW(bar.menu, MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(bar.subMenus[i]),
                  reinterpret_cast<LPCWSTR>(bar.bitmap));
    } else {
      AppendMenuW(bar.menu, MF_POPUP, reinterpret_cast<UINT_PTR>(bar.subMenus[i]), text.c_str());
    }
  }
  bar.previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(toolBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CommandBar::Procedure)));
  frame.commandBar = toolBar;

  SendMessageW(rebar, RB_PUSHCHEVRON, 0, 0);
  // A bitmap item lends its sub-menu with an empty text.
  EXPECT_EQ(bar.items, L"Item 3|~Item 4|-|");
  EXPECT_EQ(bar.trackedSubMenus[0], bar.subMenus[3]);
  EXPECT_EQ(bar.trackedSubMenus[1], bar.subMenus[4]);
  EXPECT_EQ(bar.trackedSubMenus[2], bar.subMenus[6]);
  EXPECT_EQ(bar.request.size, sizeof(CommandBarPopupRequest));
  EXPECT_EQ(bar.request.flags, static_cast<UINT>(TPM_VERTICAL | TPM_VERPOSANIMATION));
  EXPECT_EQ(bar.excludeSize, sizeof(TPMPARAMS));
  EXPECT_FALSE(IsMenu(bar.request.menu));
  for (const HMENU subMenu : bar.subMenus) EXPECT_TRUE(IsMenu(subMenu));

  SetWindowLongPtrW(toolBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(bar.previous));
  DestroyMenu(bar.menu);
  DeleteObject(bar.bitmap);
  CommandBar::active = nullptr;
}

TEST_F(ChevronTest, TheClickThatClosedTheMenuIsDropped) {
  Build(150);
  NMREBARCHEVRON pushed = {};
  pushed.hdr.hwndFrom = rebar;
  // A click on the chevron is removed from the queue; one beside it stays. A posted click carries
  // the cursor's position, wherever the display server has it, so the chevron is placed around
  // that point or beside it.
  for (const bool onChevron : {true, false}) {
    PostMessageW(rebar, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    MSG click = {};
    ASSERT_TRUE(PeekMessageW(&click, rebar, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    POINT at = click.pt;
    ScreenToClient(rebar, &at);
    const int left = onChevron ? at.x - 10 : at.x + 40;
    pushed.rc = {left, at.y - 10, left + 20, at.y + 10};
    ChevronMenu state(frame.WindowHandle(), &pushed);
    DismissChevronMenu(state);
    EXPECT_EQ(PeekMessageW(&click, rebar, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE) != FALSE, !onChevron);
  }
}

TEST(ClampMenuX, OnlyAnchorsOffEveryMonitorMoveAndOnlyAlongX) {
  RECT work = {};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // On the monitor: unchanged; left or right of it: onto the work area's edge; above or below
  // it: x unchanged, as only x is ever corrected.
  const struct {
    int x, y, expected;
  } cases[] = {
      {100, 100, 100}, {-5000, 100, work.left}, {5000, 100, work.right}, {100, -5000, 100}, {100, 5000, 100}};
  for (const auto& c : cases) EXPECT_EQ(ClampMenuX(c.x, c.y), c.expected) << c.x << "," << c.y;
}

}  // namespace
