/*
 * Throws HResultError by value; out-of-memory passes E_OUTOFMEMORY through RaiseHResult.
 */
#include "text/HResultError.h"

void RaiseHResult(HRESULT code) { throw HResultError(code); }

void RaiseOutOfMemory() { RaiseHResult(E_OUTOFMEMORY); }
