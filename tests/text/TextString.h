// A text's characters as a standard string, its length taken from the text and not from a
// terminator, so that a comparison sees a wrong length or a lost embedded null.
#pragma once

#include <string>

#include "text/SharedText.h"

inline std::wstring Text(const SharedText& text) { return std::wstring(text.Chars(), text.Length()); }
