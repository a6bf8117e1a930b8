/*
 * Scans the text once for the first "<A>" in any case and the next "</A>" after it, recording
 * spans that point into the text.
 */
#include "about/LinkMarkup.h"

namespace {

bool TagAt(const WCHAR* at, const WCHAR* tag, int tagLength) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, at, tagLength, tag, tagLength) == CSTR_EQUAL;
}

}  // namespace

MarkupParts SplitMarkup(const WCHAR* text) {
  MarkupParts parts;
  const int n = text != nullptr ? lstrlenW(text) : 0;
  int opening = -1;
  for (int i = 0; i < n; ++i) {
    if (text[i] != L'<') continue;
    if (opening < 0) {
      if (i + 3 <= n && TagAt(text + i, L"<A>", 3)) {
        if (i > 0) parts.before = {text, i};
        opening = i;
        parts.link.text = text + i + 3;
      }
    } else if (i + 4 <= n && TagAt(text + i, L"</A>", 4)) {
      // The link runs between the tags: "<A>" at 5 and "</A>" at 12 give a link of 12 - 5 - 3 = 4
      // characters starting at 8.
      parts.link.length = i - opening - 3;
      if (text[i + 4] != L'\0') parts.after = {text + i + 4, n - i - 4};
      break;
    }
  }
  return parts;
}
