#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "about/LinkColours.h"
#include "about/LinkMarkup.h"

namespace {

std::wstring Of(const TextSpan& span) {
  return span.text == nullptr ? L"<null>" : std::wstring(span.text, span.length);
}

struct MarkupCase {
  const WCHAR* text;
  const WCHAR* before;
  const WCHAR* link;
  const WCHAR* after;
};

TEST(SplitMarkup, PartsOfTheText) {
  const MarkupCase cases[] = {
      // Tags in either letter case.
      {L"Made by <a>Maker</a>", L"Made by ", L"Maker", L"<null>"},
      {L"Made by <A>Maker</A> now", L"Made by ", L"Maker", L" now"},
      {L"<A>whole</a>", L"<null>", L"whole", L"<null>"},
      // No opening tag: three empty parts.
      {L"plain text", L"<null>", L"<null>", L"<null>"},
      {L"", L"<null>", L"<null>", L"<null>"},
      // An opening tag never closed: the before part and an empty link; the rest is not shown.
      {L"see <a>there", L"see ", L"", L"<null>"},
      // A closing tag before the first opening one is ordinary text.
      {L"x</a>y<a>z</a>", L"x</a>y", L"z", L"<null>"},
      // A second opening tag inside the link is link text.
      {L"<a>one<a>two</a>!", L"<null>", L"one<a>two", L"!"},
      // A "<" too close to the end for a tag.
      {L"a<a", L"<null>", L"<null>", L"<null>"},
      {L"a<a>b</a", L"a", L"", L"<null>"},
      {L"a<a>b<", L"a", L"", L"<null>"},
      {L"<a></a>", L"<null>", L"", L"<null>"},
  };
  for (const MarkupCase& c : cases) {
    const MarkupParts parts = SplitMarkup(c.text);
    EXPECT_EQ(Of(parts.before), c.before) << c.text;
    EXPECT_EQ(Of(parts.link), c.link) << c.text;
    EXPECT_EQ(Of(parts.after), c.after) << c.text;
  }
}

TEST(SplitMarkup, PartsPointIntoTheText) {
  const WCHAR text[] = L"ab<a>cd</a>ef";
  const MarkupParts parts = SplitMarkup(text);
  EXPECT_EQ(parts.before.text, text);
  EXPECT_EQ(parts.link.text, text + 5);
  EXPECT_EQ(parts.after.text, text + 11);
  EXPECT_EQ(SplitMarkup(nullptr).link.text, nullptr);
}

TEST(ParseRgbText, ColourTexts) {
  const struct {
    const WCHAR* text;
    COLORREF colour;
  } cases[] = {
      {L"0,0,255", 0x00FF0000},
      {L"128,0,128", 0x00800080},
      {L"12,34,56", 0x0038220C},
      // Empty fields read as 0; each number keeps its low 8 bits.
      {L",,5", 0x00050000},
      {L"300,0,0", 0x0000002C},
      // Blanks before a number, anything after its digits.
      {L" 1, 2x,3 ", 0x00030201},
      {L"1,2,-1", 0x00FF0201},
      // Missing commas, an empty third field, a field reading -1.
      {L"1,2", NO_COLOUR},
      {L"1,2,", NO_COLOUR},
      {L"-1,0,0", NO_COLOUR},
      {L"0,-1,0", NO_COLOUR},
      {L"", NO_COLOUR},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text;
    EXPECT_EQ(ParseRgbText(text.data()), c.colour) << c.text;
  }
}

}  // namespace
