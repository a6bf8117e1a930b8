/*
 * Reads a WM_COPYDATA hand-off as text: HandOffTextLength bounds the scan by cbData, and
 * ReadHandOffText copies that many units.
 */
#include "app/HandOffPayload.h"

#include <cwchar>

int HandOffTextLength(const COPYDATASTRUCT* data) {
  if (data == nullptr || data->lpData == nullptr) return 0;
  // Integer division drops an odd last byte, so a cbData of 7 gives 3 units.
  const size_t units = data->cbData / sizeof(wchar_t);
  return static_cast<int>(wcsnlen(static_cast<const wchar_t*>(data->lpData), units));
}

SharedText ReadHandOffText(const COPYDATASTRUCT* data) {
  SharedText text;
  const int length = HandOffTextLength(data);
  if (length > 0) text.SetText(static_cast<const wchar_t*>(data->lpData), length);
  return text;
}
