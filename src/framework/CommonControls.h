// The two common-controls entry points the program calls, bound when first called instead of
// through the import table. A second copy only hands its text over and never touches the common
// controls, yet an import made every copy load comctl32.dll and run its start-up (under Wine
// about half of such a copy's time). Once loaded, the library stays to the end of the process.
#pragma once

#include <windows.h>

#include <commctrl.h>

// InitCommonControlsEx and _TrackMouseEvent of comctl32.dll, which the first call loads; FALSE
// when the library or the entry point is missing, as when the call itself fails.
BOOL InitCommonControlsAtRunTime(const INITCOMMONCONTROLSEX* controls) noexcept;
BOOL TrackMouseEventAtRunTime(TRACKMOUSEEVENT* record) noexcept;
