// The link colours a user may have chosen for web links: two "r,g,b" texts under the current
// user's Internet Explorer settings key. Anything unreadable leaves the caller's colour alone.
#pragma once

#include <windows.h>

constexpr COLORREF NO_COLOUR = 0xFFFFFFFF;

// Reads three comma-separated decimal numbers as red, green and blue, each cut to its low 8
// bits; NO_COLOUR when a comma or the third number is missing, or a field reads -1. The text's
// commas are overwritten with terminators.
COLORREF ParseRgbText(WCHAR* text);

// Replaces each colour whose registry value is a well-formed colour text; keeps the others.
void ReadLinkColours(COLORREF& linkColor, COLORREF& visitedColor);
