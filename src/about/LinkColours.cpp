#include "about/LinkColours.h"

#include <stdlib.h>

#include "framework/OwnedHandle.h"

namespace {

constexpr WCHAR SETTINGS_KEY[] = L"Software\\Microsoft\\Internet Explorer\\Settings";
// Ten characters of colour text and a terminator fit; a longer value fails with ERROR_MORE_DATA.
constexpr DWORD COLOUR_TEXT_CAPACITY = 12;

LONG ReadStringValue(HKEY key, const WCHAR* name, WCHAR* buffer, DWORD capacity) {
  DWORD type = 0;
  DWORD bytes = capacity * sizeof(WCHAR);
  const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  if (status != ERROR_SUCCESS) return status;
  // REG_EXPAND_SZ is taken as it stands: a colour text has nothing to expand.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  if (bytes == 0 || bytes % sizeof(WCHAR) != 0 || buffer[bytes / sizeof(WCHAR) - 1] != L'\0') {
    return ERROR_INVALID_DATA;
  }
  return ERROR_SUCCESS;
}

void ReadColour(HKEY key, const WCHAR* name, WCHAR* buffer, COLORREF& colour) {
  if (ReadStringValue(key, name, buffer, COLOUR_TEXT_CAPACITY) != ERROR_SUCCESS) return;
  const COLORREF parsed = ParseRgbText(buffer);
  if (parsed != NO_COLOUR) colour = parsed;
}

}  // namespace

COLORREF ParseRgbText(WCHAR* text) {
  int part[2] = {-1, -1};
  WCHAR* position = text;
  for (int& field : part) {
    for (WCHAR* scan = position; *scan != L'\0'; scan = CharNextW(scan)) {
      if (*scan != L',') continue;
      *scan = L'\0';
      field = _wtoi(position);
      position = scan + 1;
      break;
    }
    if (field == -1) return NO_COLOUR;
  }
  if (*position == L'\0') return NO_COLOUR;
  const int blue = _wtoi(position);
  return static_cast<COLORREF>((blue & 0xFF) << 16 | (part[1] & 0xFF) << 8 | (part[0] & 0xFF));
}

void ReadLinkColours(COLORREF& linkColor, COLORREF& visitedColor) {
  // Reading only: a key the user may read but not write still yields the chosen colours.
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
  const RegistryKey key(opened);
  WCHAR buffer[COLOUR_TEXT_CAPACITY] = {};
  ReadColour(key.get(), L"Anchor Color", buffer, linkColor);
  ReadColour(key.get(), L"Anchor Color Visited", buffer, visitedColor);
}
