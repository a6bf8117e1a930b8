// The program's entry logic: the single-instance mutex decides whether this process becomes the
// resident copy (COM, common controls and module state around RunApplication) or a second copy
// that hands its command line over and ends. Returns the process exit code.
#pragma once

#include <windows.h>

// How long a second copy looks for the window of a resident copy that is still starting. Many
// copies started at once (a script, a burst of clicks) slow that start down: on a 2-core machine
// under Wine, 50 of them at once kept the window away for more than 5 s. The window normally
// comes within milliseconds; only a resident copy stuck before it costs the whole wait.
inline constexpr DWORD HAND_OFF_PATIENCE_MS = 30000;
inline constexpr DWORD HAND_OFF_POLL_MS = 50;

int StartLexidart(HINSTANCE instance, const wchar_t* commandTail, int showFlag) noexcept;
