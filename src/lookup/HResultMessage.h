// The text a user is shown for an HRESULT: the system's message for it (for a Win32 error wrapped
// in an HRESULT, the message of the Win32 code when the HRESULT itself has none), otherwise
// "Unknown error 0x........". Trailing line breaks are cut off, so it reads well inside a
// sentence of a message box.
#pragma once

#include <windows.h>

#include "framework/OwnedHandle.h"

// A text from FormatMessageW or LocalAlloc, freed with LocalFree.
using LocalText = OwnedHandle<NullIsInvalid<wchar_t*, LocalFree>>;

// Null only when not even the fallback text could be allocated.
LocalText HResultMessage(HRESULT hr) noexcept;
