// The three OLE Automation entry points that a failed lookup's report calls, bound at run time
// (RunTimeLibrary): imported, oleaut32.dll loaded into every copy, a second copy too, which
// never reports a lookup.
#pragma once

#include <oaidl.h>
#include <windows.h>

// GetErrorInfo (oleaut32's ordinal 200), SysFreeString and SysStringLen. Without the library:
// E_NOTIMPL and no information, nothing freed (nothing can have been allocated), length 0.
HRESULT GetErrorInfoAtRunTime(ULONG reserved, IErrorInfo** info) noexcept;
void FreeBstrAtRunTime(BSTR text) noexcept;
UINT BstrLengthAtRunTime(BSTR text) noexcept;
