// The second copy's side of the single-instance hand-off: find the resident copy's window and
// send it the command-line tail, exactly as received, in one WM_COPYDATA.
#pragma once

#include <windows.h>

// A resident copy that has just created the mutex may not have its window yet, so the search
// polls until `patienceMs` have passed; null when no window appeared in that time.
HWND FindResidentWindow(const wchar_t* className, DWORD patienceMs, DWORD pollMs);

// Sends the tail with its NUL (cbData = 2 * (length + 1)); returns once the receiver has
// handled the message. False when the payload could not be built or the window is null.
bool SendHandOff(HWND window, const wchar_t* tail) noexcept;
