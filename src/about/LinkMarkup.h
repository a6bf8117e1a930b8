// Splitting a link label's text at its "<A>" and "</A>" tags into the part drawn before the
// link, the link itself and the part after it. Nothing is copied: the parts point into the text,
// so the split can run again at every measure and paint at no cost.
#pragma once

#include <windows.h>

struct TextSpan {
  const WCHAR* text = nullptr;
  int length = 0;
};

struct MarkupParts {
  TextSpan before;
  TextSpan link;
  TextSpan after;
};

// Tags match in any letter case. Only the first "<A>" opens the link; text after an unclosed
// "<A>" belongs to no part, and a text without "<A>" gives three empty parts.
MarkupParts SplitMarkup(const WCHAR* text);
