// The two common-controls entry points the program calls, bound at run time (RunTimeLibrary):
// imported, comctl32.dll loaded into every copy and ran its start-up, under Wine about half of
// a second copy's time, though only the resident copy calls it.
#pragma once

#include <windows.h>

#include <commctrl.h>

// InitCommonControlsEx and _TrackMouseEvent of comctl32.dll, which the first call loads; FALSE
// when the library or the entry point is missing, as when the call itself fails.
BOOL InitCommonControlsAtRunTime(const INITCOMMONCONTROLSEX* controls) noexcept;
BOOL TrackMouseEventAtRunTime(TRACKMOUSEEVENT* record) noexcept;
