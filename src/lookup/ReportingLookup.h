// The lookups as the main window starts them: LookUpKeyword and LookUpClipboard with every
// failure caught and told to the user, so that a failed lookup never ends the resident program
// and the next lookup starts afresh. A failed search shows a message box, owned by `owner`, that
// names the keyword and the error: the help system's description if it gave one, otherwise the
// system's text for the HRESULT, otherwise the code in hex. A clipboard text that cannot be
// copied (out of memory, say) is told the same way. Safe to call from a window procedure.
#pragma once

#include <windows.h>

#include "text/TextManager.h"

// S_OK when the lookup ran (the "Cannot register vshelp.dll" box included); otherwise the
// HRESULT of the failure that was reported.
HRESULT LookUpKeywordReporting(HWND owner, const wchar_t* keyword) noexcept;

// As above; S_FALSE when the clipboard held no text to look up. `manager` supplies the blocks
// of the clipboard copy.
HRESULT LookUpClipboardReporting(HWND owner, TextManager& manager = ProcessTextManager()) noexcept;
