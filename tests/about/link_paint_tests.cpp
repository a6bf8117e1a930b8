#include <windows.h>

#include <gtest/gtest.h>

#include "ClientSnapshot.h"
#include "LinkTestDialog.h"
#include "about/LinkLabel.h"

namespace {

constexpr RECT BOUNDS = {10, 10, 310, 60};
// Text is antialiased, but the stems of "H" are fully covered: enough pixels of the exact
// colour appear in any part that is drawn at all.
constexpr int SOME_PIXELS = 20;

RECT BeforeArea(const LinkLabel& link) { return {0, 0, link.LinkRect().left, link.LinkRect().bottom}; }

class LinkPaintTest : public ::testing::Test {
 protected:
  LinkLabel& MarkupLink(DWORD extraStyle = 0) {
    return host.AddLink(LLS_MARKUP | LLS_COMMAND | extraStyle, SS_LEFT,
                        L"Before HHH <a>Link HHH</a> HHH after", 500, BOUNDS);
  }
  LinkTestDialog host;
};

// The before and after parts keep the colour the parent set; the link is in the link colour,
// underlined, on the parent's background.
TEST_F(LinkPaintTest, MarkupPartsInTheirColours) {
  LinkLabel& link = MarkupLink();
  const ClientSnapshot shot(link.WindowHandle());
  const RECT linkRect = link.LinkRect();
  const RECT after = {linkRect.right, 0, BOUNDS.right, linkRect.bottom};
  EXPECT_EQ(link.LinkColor(), DEFAULT_LINK_COLOR);
  EXPECT_GT(shot.Count(TEST_TEXT_COLOR, BeforeArea(link)), SOME_PIXELS);
  EXPECT_EQ(shot.Count(DEFAULT_LINK_COLOR, BeforeArea(link)), 0);
  EXPECT_GT(shot.Count(TEST_TEXT_COLOR, after), SOME_PIXELS);
  EXPECT_EQ(shot.Count(TEST_TEXT_COLOR, linkRect), 0);
  EXPECT_GE(shot.FullRows(DEFAULT_LINK_COLOR, linkRect), 1);
  EXPECT_EQ(shot.At(0, BOUNDS.bottom - BOUNDS.top - 1), TEST_BACKGROUND);
}

// Disabled, only the link part turns to the system's grey text colour.
TEST_F(LinkPaintTest, DisabledLinkIsGrey) {
  LinkLabel& link = MarkupLink();
  EnableWindow(link.WindowHandle(), FALSE);
  const ClientSnapshot shot(link.WindowHandle());
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  EXPECT_GE(shot.FullRows(grey, link.LinkRect()), 1);
  EXPECT_EQ(shot.Count(DEFAULT_LINK_COLOR, link.LinkRect()), 0);
  EXPECT_GT(shot.Count(TEST_TEXT_COLOR, BeforeArea(link)), SOME_PIXELS);
  EXPECT_EQ(shot.Count(grey, BeforeArea(link)), 0);
}

// The underline comes from the link font: absent without it, and with hover-underline only
// while the pointer is over the link.
TEST_F(LinkPaintTest, UnderlineFollowsTheStyle) {
  const struct {
    DWORD extraStyle;
    bool hover;
    bool underlined;
  } cases[] = {{0, false, true},
               {LLS_NO_UNDERLINE, false, false},
               {LLS_HOVER_UNDERLINE, false, false},
               {LLS_HOVER_UNDERLINE, true, true}};
  for (const auto& c : cases) {
    LinkLabel& link = MarkupLink(c.extraStyle);
    if (c.hover) SendMessageW(link.WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(link.LinkRect().left + 2, 2));
    ASSERT_EQ(link.Hovering(), c.hover);
    const ClientSnapshot shot(link.WindowHandle());
    EXPECT_EQ(shot.FullRows(DEFAULT_LINK_COLOR, link.LinkRect()) > 0, c.underlined) << c.extraStyle;
    EXPECT_GT(shot.Count(DEFAULT_LINK_COLOR, link.LinkRect()), SOME_PIXELS) << c.extraStyle;
    DestroyWindow(link.WindowHandle());
  }
}

// Plain text is all link, drawn only inside the measured rectangle.
TEST_F(LinkPaintTest, PlainCentredTextStaysInTheLinkRectangle) {
  LinkLabel& link = host.AddLink(LLS_COMMAND, SS_CENTER, L"HHH centred HHH", 500, BOUNDS);
  const ClientSnapshot shot(link.WindowHandle());
  const RECT client = {0, 0, BOUNDS.right - BOUNDS.left, BOUNDS.bottom - BOUNDS.top};
  const int inside = shot.Count(DEFAULT_LINK_COLOR, link.LinkRect());
  EXPECT_GT(inside, SOME_PIXELS);
  EXPECT_EQ(shot.Count(DEFAULT_LINK_COLOR, client), inside);
  EXPECT_GT(link.LinkRect().left, 0);
}

// The focus rectangle surrounds the link only while the control has the focus.
TEST_F(LinkPaintTest, FocusRectangleAroundTheLink) {
  LinkLabel& link = MarkupLink();
  const RECT top = {link.LinkRect().left, link.LinkRect().top, link.LinkRect().right,
                    link.LinkRect().top + 1};
  const int width = top.right - top.left;
  EXPECT_EQ(ClientSnapshot(link.WindowHandle()).Count(TEST_BACKGROUND, top), width);
  SetFocus(link.WindowHandle());
  ASSERT_EQ(GetFocus(), link.WindowHandle());
  EXPECT_LT(ClientSnapshot(link.WindowHandle()).Count(TEST_BACKGROUND, top), width);
}

}  // namespace
