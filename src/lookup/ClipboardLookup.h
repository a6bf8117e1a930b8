// LookUpClipboard: looks up the clipboard's Unicode text, taken raw (line breaks, blanks and
// quotes included). No Unicode text, a clipboard that cannot be opened, or data that cannot be
// read means no lookup and no message. The clipboard is open only while the text is copied and
// is closed again also when the copy raises, so the lookup and any message box it shows run
// with the clipboard free for other programs.
#pragma once

#include <windows.h>

#include "text/SharedText.h"

// Copies the text into `text` (whose manager supplies the blocks); false when there is none.
// A text without a NUL inside its memory block ends at the block's end. Raises HResultError when
// the copy cannot be made.
bool ReadClipboardText(HWND owner, SharedText& text);

// ReadClipboardText, then LookUpKeyword with the text; raises what either raises.
void LookUpClipboard(HWND owner);
