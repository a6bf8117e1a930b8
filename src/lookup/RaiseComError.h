// How a failed help-system call becomes an exception. RaiseComError is the one process-wide
// routine through which every COM error is raised: it throws lexidart::_com_error and never
// returns. RaiseFailedCall first collects the error information, but only from an object that
// declares, through ISupportErrorInfo, that it sets error information for the interface called;
// information left on the thread by anyone else would describe some other failure.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include "framework/OwnedHandle.h"

[[noreturn]] void RaiseComError(HRESULT hr, ComPtr<IErrorInfo> info);

// source may be null; iid is the interface whose method failed.
[[noreturn]] void RaiseFailedCall(HRESULT hr, IUnknown* source, REFIID iid);
