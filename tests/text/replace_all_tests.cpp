#include <gtest/gtest.h>

#include <string>

#include "TextString.h"
#include "text/SharedText.h"

using namespace std::string_literals;

namespace {

SharedText Make(const std::wstring& text) {
  SharedText value;
  value.SetText(text.data(), static_cast<int>(text.size()));
  return value;
}

}  // namespace

TEST(ReplaceAll, CountsAndRewritesInPlace) {
  const struct {
    std::wstring text;
    const wchar_t* pattern;
    const wchar_t* replacement;
    int count;
    std::wstring result;
  } cases[] = {
      // Removing double quotes, as the command line and hand-off do.
      {L"\"MessageBox\"", L"\"", L"", 2, L"MessageBox"},
      {L"Message\"Box", L"\"", nullptr, 1, L"MessageBox"},
      // Hits do not overlap, and inserted text is not searched again.
      {L"aaa", L"aa", L"b", 1, L"ba"},
      {L"a", L"a", L"aba", 1, L"aba"},
      // Longer replacements push later hits past the old end of the text.
      {L"aa", L"a", L"aa", 2, L"aaaa"},
      {L"abab", L"ab", L"xyz", 2, L"xyzxyz"},
      {L"no hit", L"z", L"y", 0, L"no hit"},
      // Embedded NULs: every segment is searched, and no hit spans a NUL.
      {L"a\0a"s, L"a", L"bb", 2, L"bb\0bb"s},
      {L"xa\0ya\0"s, L"a", L"", 2, L"x\0y\0"s},
      {L"ab\0ab\0ab"s, L"ab", L"cde", 3, L"cde\0cde\0cde"s},
      {L"a\0b"s, L"ab", L"X", 0, L"a\0b"s},
  };
  for (const auto& c : cases) {
    SharedText text = Make(c.text);
    EXPECT_EQ(text.ReplaceAll(c.pattern, c.replacement), c.count) << text.Chars();
    EXPECT_EQ(Text(text), c.result);
    EXPECT_EQ(text.Chars()[text.Length()], L'\0');
  }
}

TEST(ReplaceAll, WithoutPatternOrHitNothingIsWritten) {
  SharedText empty;
  EXPECT_EQ(empty.ReplaceAll(L"\"", L""), 0);
  EXPECT_EQ(empty.Chars(), SharedText().Chars());

  SharedText text(L"abc");
  SharedText copy(text);
  EXPECT_EQ(copy.ReplaceAll(nullptr, L"x"), 0);
  EXPECT_EQ(copy.ReplaceAll(L"", L"x"), 0);
  EXPECT_EQ(copy.ReplaceAll(L"z", L"x"), 0);
  EXPECT_EQ(copy.Chars(), text.Chars());

  EXPECT_EQ(copy.ReplaceAll(L"b", L"x"), 1);
  EXPECT_EQ(Text(copy), L"axc");
  EXPECT_EQ(Text(text), L"abc");
}

TEST(ReplaceAll, PatternOrReplacementMayComeFromTheTextItself) {
  // The rewrite overwrites where the pattern was, and growing may move the block.
  SharedText text(L"ab,ab,ab");
  EXPECT_EQ(text.ReplaceAll(text.Chars() + 6, L"wxyz"), 3);
  EXPECT_EQ(Text(text), L"wxyz,wxyz,wxyz");

  // Shifting the rest of the text overwrites the replacement before it is copied.
  SharedText other(L"aXY");
  EXPECT_EQ(other.ReplaceAll(L"a", other.Chars() + 1), 1);
  EXPECT_EQ(Text(other), L"XYXY");
}
