#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkTestDialog.h"
#include "TooltipTools.h"
#include "about/LinkLabel.h"

namespace {

constexpr RECT BOUNDS = {10, 10, 310, 110};
constexpr int CLIENT_WIDTH = BOUNDS.right - BOUNDS.left;

SIZE Extent(HWND control, HFONT font, const std::wstring& text) {
  const WindowDc dc(control);
  const HGDIOBJ previous = SelectObject(dc.get(), font);
  SIZE size = {};
  GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc.get(), previous);
  return size;
}

LOGFONTW FontOf(HFONT font) {
  LOGFONTW logfont = {};
  GetObjectW(font, sizeof(logfont), &logfont);
  return logfont;
}

LPARAM PointParam(LONG x, LONG y) { return MAKELPARAM(x, y); }
LPARAM CentreOf(const RECT& r) { return PointParam((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

size_t CountOf(UINT message) {
  size_t n = 0;
  for (const ParentMessage& m : LinkTestDialog::received) n += m.message == message;
  return n;
}

class LinkLabelTest : public ::testing::Test {
 protected:
  LinkTestDialog host;
};

// With markup, the link begins on the first line, right of the widest line before it.
TEST_F(LinkLabelTest, MarkupLinkStartsRightOfTheWidestBeforeLine) {
  LinkLabel& link = host.AddLink(LLS_MARKUP, SS_LEFT, L"Short\nA much longer line<a>Link</a>", 500, BOUNDS);
  const HWND control = link.WindowHandle();
  const LONG widest = Extent(control, link.NormalFont(), L"A much longer line").cx;
  ASSERT_GT(widest, Extent(control, link.NormalFont(), L"Short").cx);
  EXPECT_EQ(link.LinkRect().left, widest);
  EXPECT_EQ(link.LinkRect().top, 0);
  EXPECT_EQ(link.LinkRect().right - link.LinkRect().left, Extent(control, link.LinkFont(), L"Link").cx);
}

// Plain text is measured in the link font and moved as the static's alignment says.
TEST_F(LinkLabelTest, PlainTextFollowsTheStaticAlignment) {
  const struct {
    DWORD staticStyle;
    int expectedLeft(int width) const {
      if (staticStyle == SS_CENTER) return (CLIENT_WIDTH - width) / 2;
      return staticStyle == SS_RIGHT ? CLIENT_WIDTH - width : 0;
    }
  } cases[] = {{SS_LEFT}, {SS_CENTER}, {SS_RIGHT}};
  int id = 500;
  for (const auto& c : cases) {
    LinkLabel& link = host.AddLink(0, c.staticStyle, L"Centred text", id++, BOUNDS);
    const int width = Extent(link.WindowHandle(), link.LinkFont(), L"Centred text").cx;
    EXPECT_EQ(link.LinkRect().left, c.expectedLeft(width)) << c.staticStyle;
    EXPECT_EQ(link.LinkRect().right - link.LinkRect().left, width) << c.staticStyle;
  }
}

// Picture, rectangle, frame and owner-drawn statics draw themselves: the whole client area is
// the link and no fonts are made. Any other low byte keeps the label painted here.
TEST_F(LinkLabelTest, StaticTypesThatDrawThemselves) {
  const struct {
    DWORD staticStyle;
    bool paintsLabel;
  } cases[] = {{SS_LEFT, true},           {SS_RIGHT, true},
               {SS_ICON, false},          {SS_BLACKRECT, false},
               {SS_WHITEFRAME, false},    {SS_SIMPLE, true},
               {SS_LEFTNOWORDWRAP, true}, {12, true},
               {SS_OWNERDRAW, false},     {SS_ENHMETAFILE, false},
               {SS_ETCHEDHORZ, true},     {SS_ICON | SS_NOPREFIX, true}};
  int id = 500;
  for (const auto& c : cases) {
    LinkLabel& link = host.AddLink(0, c.staticStyle, L"x", id++, BOUNDS);
    EXPECT_EQ(link.PaintsLabel(), c.paintsLabel) << c.staticStyle;
    EXPECT_EQ(link.LinkFont() != nullptr, c.paintsLabel) << c.staticStyle;
    // Without SS_NOTIFY the static would pass the mouse through to the dialog.
    EXPECT_TRUE(GetWindowLongW(link.WindowHandle(), GWL_STYLE) & SS_NOTIFY) << c.staticStyle;
    if (!c.paintsLabel) {
      RECT client;
      GetClientRect(link.WindowHandle(), &client);
      EXPECT_TRUE(EqualRect(&link.LinkRect(), &client)) << c.staticStyle;
    }
  }
}

// The link font is the parent's font, underlined, or bold and not underlined with markup bold.
TEST_F(LinkLabelTest, LinkFontFromTheParentsFont) {
  const struct {
    DWORD linkStyle;
    BYTE underline;
    bool bold;
  } cases[] = {{0, TRUE, false},
               {LLS_NO_UNDERLINE, FALSE, false},
               {LLS_MARKUP_BOLD, FALSE, true},
               {LLS_MARKUP_BOLD | LLS_NO_UNDERLINE, FALSE, true},
               {0x20, TRUE, false}};
  const HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(host.Window(), WM_GETFONT, 0, 0));
  ASSERT_NE(dialogFont, nullptr);
  const LOGFONTW normal = FontOf(dialogFont);
  int id = 500;
  for (const auto& c : cases) {
    LinkLabel& link = host.AddLink(c.linkStyle, SS_LEFT, L"a <a>b</a>", id++, BOUNDS);
    EXPECT_EQ(link.NormalFont(), dialogFont);
    const LOGFONTW derived = FontOf(link.LinkFont());
    EXPECT_EQ(derived.lfUnderline, c.underline) << c.linkStyle;
    EXPECT_EQ(derived.lfWeight, c.bold ? FW_BOLD : normal.lfWeight) << c.linkStyle;
    EXPECT_EQ(std::wstring(derived.lfFaceName), normal.lfFaceName);
    EXPECT_EQ(derived.lfHeight, normal.lfHeight);
  }
}

TEST_F(LinkLabelTest, SetFontReplacesOnlyTheNormalFont) {
  LinkLabel& link = host.AddLink(LLS_MARKUP, SS_LEFT, L"a <a>b</a>", 500, BOUNDS);
  const HFONT linkFont = link.LinkFont();
  const RECT measured = link.LinkRect();
  const HFONT stock = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  SendMessageW(link.WindowHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(stock), TRUE);
  EXPECT_EQ(link.NormalFont(), stock);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(link.WindowHandle(), WM_GETFONT, 0, 0)), stock);
  EXPECT_EQ(link.LinkFont(), linkFont);
  EXPECT_TRUE(EqualRect(&link.LinkRect(), &measured));
}

// Without a command style or a target, the whole label, markup included, becomes the target.
TEST_F(LinkLabelTest, LabelBecomesTheTarget) {
  LinkLabel& link = host.AddLink(LLS_MARKUP, SS_LEFT, L"go <a>here</a>", 500, BOUNDS);
  ASSERT_NE(link.Target(), nullptr);
  EXPECT_EQ(std::wstring(link.Target()), L"go <a>here</a>");
  EXPECT_EQ(TextsOf(TooltipTools(link.Tooltip())), std::vector<std::wstring>{L"go <a>here</a>"});
}

// Every registration adds one tool; earlier ones stay with their own texts, in order.
TEST_F(LinkLabelTest, TooltipToolsInOrder) {
  LinkLabel& command = host.AddLink(LLS_MARKUP | LLS_COMMAND, SS_LEFT, L"by <a>us</a>", 500, BOUNDS);
  EXPECT_EQ(command.Target(), nullptr);
  EXPECT_EQ(TextsOf(TooltipTools(command.Tooltip())), std::vector<std::wstring>{L""});
  EXPECT_TRUE(command.SetTargetText(L"first"));
  EXPECT_TRUE(command.SetTargetText(L"second"));
  EXPECT_EQ(TextsOf(TooltipTools(command.Tooltip())), (std::vector<std::wstring>{L"", L"first", L"second"}));

  // A target set before initialising is registered by InitialiseLink, once, for the link
  // rectangle of its moment.
  LinkLabel& early = host.AttachOnly(0, host.AddStatic(SS_LEFT, L"text", 501));
  EXPECT_TRUE(early.SetTargetText(L"C:\\early.txt"));
  early.InitialiseLink();
  const std::vector<TooltipTool> tools = TooltipTools(early.Tooltip());
  ASSERT_EQ(TextsOf(tools), std::vector<std::wstring>{L"C:\\early.txt"});
  EXPECT_EQ(tools[0].info.hwnd, early.WindowHandle());
  EXPECT_EQ(tools[0].info.uId, 1u);
  EXPECT_TRUE(EqualRect(&tools[0].info.rect, &early.LinkRect()));
}

TEST_F(LinkLabelTest, LabelTextReplacesTheWindowTextAndRemeasures) {
  LinkLabel& link = host.AddLink(LLS_MARKUP, SS_LEFT, L"<a>x</a>", 500, BOUNDS);
  const LONG narrow = link.LinkRect().right;
  EXPECT_TRUE(link.SetLabelText(L"<a>a much wider link</a>"));
  WCHAR text[64] = {};
  GetWindowTextW(link.WindowHandle(), text, ARRAYSIZE(text));
  EXPECT_EQ(std::wstring(text), L"<a>a much wider link</a>");
  EXPECT_GT(link.LinkRect().right, narrow);

  // Its own label: the old copy is freed before the window text is set.
  EXPECT_TRUE(link.SetLabelText(link.Label()));
  GetWindowTextW(link.WindowHandle(), text, ARRAYSIZE(text));
  EXPECT_EQ(std::wstring(text), L"<a>a much wider link</a>");
}

TEST_F(LinkLabelTest, DestroyingTheControlDestroysTheTooltip) {
  LinkLabel& link = host.AddLink(0, SS_LEFT, L"x", 500, BOUNDS);
  const HWND tooltip = link.Tooltip();
  ASSERT_TRUE(IsWindow(tooltip));
  DestroyWindow(link.WindowHandle());
  EXPECT_FALSE(IsWindow(tooltip));
  EXPECT_EQ(link.Tooltip(), nullptr);
  EXPECT_EQ(link.WindowHandle(), nullptr);
}

class LinkInputTest : public LinkLabelTest {
 protected:
  // A command link on the right half of its control, so there is room beside it.
  LinkLabel& CommandLink(DWORD extraStyle = 0) {
    return host.AddLink(LLS_MARKUP | LLS_COMMAND | extraStyle, SS_LEFT, L"Before the link <a>Link</a>", 500,
                        BOUNDS);
  }
  // Moves the host so that the control's client point lies under the pointer, wherever that is:
  // the pointer itself never moves, so nothing waits for it to arrive.
  void PutUnderPointer(HWND control, LPARAM point) {
    POINT pointer = {};
    ASSERT_TRUE(GetCursorPos(&pointer));
    const POINT at = OnScreen(control, point);
    RECT r;
    GetWindowRect(host.Window(), &r);
    ASSERT_TRUE(SetWindowPos(host.Window(), nullptr, r.left + pointer.x - at.x, r.top + pointer.y - at.y, 0,
                             0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  }
  // Where the pointer and the link are on the screen, for a failure's message.
  static std::string PointerAndLink(const LinkLabel& link) {
    POINT pointer = {};
    GetCursorPos(&pointer);
    RECT r = link.LinkRect();
    MapWindowPoints(link.WindowHandle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return "pointer " + std::to_string(pointer.x) + "," + std::to_string(pointer.y) + ", link " +
           std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  POINT OnScreen(HWND control, LPARAM point) {
    POINT p = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    ClientToScreen(control, &p);
    return p;
  }
};

// Over a live link the map keeps the hand (1, handled); elsewhere it leaves the cursor to the
// static control.
TEST_F(LinkInputTest, SetCursorOverALiveLink) {
  LinkLabel& link = CommandLink();
  const HWND control = link.WindowHandle();
  const LPARAM overLink = CentreOf(link.LinkRect());
  const LPARAM beside = PointParam(2, 2);
  ASSERT_GT(link.LinkRect().left, 2);

  SendMessageW(control, WM_MOUSEMOVE, 0, overLink);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  PutUnderPointer(control, overLink);
  LRESULT result = -1;
  EXPECT_TRUE(link.RouteMessage(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), result, 0))
      << PointerAndLink(link);
  EXPECT_EQ(result, 1);

  PutUnderPointer(control, beside);
  EXPECT_FALSE(link.RouteMessage(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), result, 0))
      << PointerAndLink(link);
  EXPECT_FALSE(link.RouteMessage(control, WM_MOUSEMOVE, 0, beside, result, 0));
}

// A label without text has no target: not live, so no hand even inside its rectangle.
TEST_F(LinkInputTest, NoHandOverALinkThatIsNotLive) {
  // A label given after start-up to a control that had none opens nothing.
  LinkLabel& link = host.AddLink(LLS_MARKUP, SS_LEFT, L"", 500, BOUNDS);
  ASSERT_TRUE(link.SetLabelText(L"<a>x</a>"));
  ASSERT_EQ(link.Target(), nullptr);
  ASSERT_FALSE(IsRectEmpty(&link.LinkRect()));
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  LRESULT result = -1;
  EXPECT_FALSE(link.RouteMessage(link.WindowHandle(), WM_MOUSEMOVE, 0, CentreOf(link.LinkRect()), result, 0));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(LinkInputTest, HoverUnderlineFollowsThePointer) {
  LinkLabel& link = CommandLink(LLS_HOVER_UNDERLINE);
  const HWND control = link.WindowHandle();
  EXPECT_FALSE(link.Hovering());
  SendMessageW(control, WM_MOUSEMOVE, 0, CentreOf(link.LinkRect()));
  EXPECT_TRUE(link.Hovering());
  SendMessageW(control, WM_MOUSEMOVE, 0, PointParam(2, 2));
  EXPECT_FALSE(link.Hovering());
  SendMessageW(control, WM_MOUSEMOVE, 0, CentreOf(link.LinkRect()));
  SendMessageW(control, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(link.Hovering());

  // Without the style nothing is tracked.
  LinkLabel& plain = host.AddLink(LLS_MARKUP | LLS_COMMAND, SS_LEFT, L"<a>x</a>", 501, BOUNDS);
  SendMessageW(plain.WindowHandle(), WM_MOUSEMOVE, 0, CentreOf(plain.LinkRect()));
  EXPECT_FALSE(plain.Hovering());
}

TEST_F(LinkInputTest, PressTakesFocusAndCaptureReleaseAwayActivatesNothing) {
  LinkLabel& link = CommandLink();
  const HWND control = link.WindowHandle();
  SetFocus(host.Window());

  // A press beside the link changes nothing.
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(2, 2));
  EXPECT_NE(GetFocus(), control);
  EXPECT_EQ(GetCapture(), nullptr);

  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(link.LinkRect()));
  EXPECT_EQ(GetFocus(), control);
  EXPECT_EQ(GetCapture(), control);
  SendMessageW(control, WM_LBUTTONUP, 0, PointParam(2, 2));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(CountOf(WM_COMMAND), 0u);

  // Press and release on the link: the parent hears of it, capture already released.
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, CentreOf(link.LinkRect()));
  SendMessageW(control, WM_LBUTTONUP, 0, CentreOf(link.LinkRect()));
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(CountOf(WM_COMMAND), 1u);
  EXPECT_EQ(LinkTestDialog::received[0].wParam, MAKEWPARAM(500, BN_CLICKED));
  EXPECT_EQ(LinkTestDialog::received[0].lParam, reinterpret_cast<LPARAM>(control));

  // A release without our capture does nothing.
  SendMessageW(control, WM_LBUTTONUP, 0, CentreOf(link.LinkRect()));
  EXPECT_EQ(CountOf(WM_COMMAND), 1u);
}

// Enter and Space activate; every character is handled, so none reaches the static.
TEST_F(LinkInputTest, CharactersActivateOrAreSwallowed) {
  const struct {
    WPARAM character;
    size_t commands;
  } cases[] = {{VK_RETURN, 1}, {VK_SPACE, 1}, {L'a', 0}, {VK_ESCAPE, 0}, {VK_TAB, 0}, {L'\n', 0}};
  LinkLabel& link = CommandLink();
  EXPECT_EQ(SendMessageW(link.WindowHandle(), WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS);
  for (const auto& c : cases) {
    LinkTestDialog::received.clear();
    LRESULT result = -1;
    EXPECT_TRUE(link.RouteMessage(link.WindowHandle(), WM_CHAR, c.character, 0, result, 0));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CountOf(WM_COMMAND), c.commands) << c.character;
  }
}

TEST_F(LinkInputTest, NotifyStyleSendsClickNotificationOnly) {
  LinkLabel& link = host.AddLink(LLS_MARKUP | LLS_NOTIFY, SS_LEFT, L"<a>x</a>", 321, BOUNDS);
  SendMessageW(link.WindowHandle(), WM_CHAR, VK_SPACE, 0);
  ASSERT_EQ(LinkTestDialog::received.size(), 1u);
  const ParentMessage& m = LinkTestDialog::received[0];
  EXPECT_EQ(m.message, static_cast<UINT>(WM_NOTIFY));
  EXPECT_EQ(m.wParam, 321u);
  EXPECT_EQ(m.notifyCode, static_cast<UINT>(NM_CLICK));
}

}  // namespace
