// LookUpKeyword: asks the help system (HelpSystem.h) for a keyword search on one name. A help
// system that cannot be created, run or queried is reported in the message box "Cannot register
// vshelp.dll" and the lookup ends normally; a failed search, or a query that succeeds without an
// interface, raises lexidart::_com_error (RaiseComError.h). Nothing is cached: each lookup
// creates the help object anew and has released it when it returns or raises.
#pragma once

#include <windows.h>

// owner: the window that owns the message box, may be null. keyword: NUL-terminated, passed on
// unchanged. After a lookup that returns, the process working set is trimmed, since the program
// then sits idle until the next lookup.
void LookUpKeyword(HWND owner, const wchar_t* keyword);
