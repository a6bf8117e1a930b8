// The single-instance claim and the second copy's side of the hand-off: settle by the mutex
// whether this copy becomes resident, find the resident copy's window, and send it the
// command-line tail, exactly as received, in one WM_COPYDATA.
#pragma once

#include <windows.h>

#include "framework/OwnedHandle.h"

struct InstanceClaim {
  bool resident = false;
  // Held by a resident copy for its whole life; null also when the mutex could not be made.
  KernelHandle mutex;
  // For a copy that is not resident: the resident window, null when none appeared in time.
  HWND window = nullptr;
};

// Creates the mutex `mutexName`. When it existed, its handle is closed at once and the copy
// polls for a window of class `className` until `patienceMs` have passed, creating the mutex
// afresh before each look: a waiting copy must not keep alive the mutex of a resident copy that
// ended before its window existed, and the first copy to find it gone takes it over and becomes
// resident (of several racing for it, exactly one does).
InstanceClaim ClaimInstance(const wchar_t* mutexName, const wchar_t* className, DWORD patienceMs,
                            DWORD pollMs) noexcept;

// Sends the tail with its NUL (cbData = 2 * (length + 1)); returns once the receiver has
// handled the message. False when the payload could not be built or the window is null.
bool SendHandOff(HWND window, const wchar_t* tail) noexcept;
