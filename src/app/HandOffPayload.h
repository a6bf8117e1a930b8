// The text of a hand-off message (WM_COPYDATA). A well-formed payload is UTF-16 text with its
// NUL inside cbData; anything else from another process is read strictly within cbData: a
// payload without a NUL is cut at cbData bytes (an odd last byte dropped), and a missing record,
// a null lpData or a cbData of 0 give the empty text.
#pragma once

#include <windows.h>

#include "text/SharedText.h"

// The unit count before the first NUL, never more than cbData / 2.
int HandOffTextLength(const COPYDATASTRUCT* data);

// Raises HResultError when the copy cannot be made.
SharedText ReadHandOffText(const COPYDATASTRUCT* data);
