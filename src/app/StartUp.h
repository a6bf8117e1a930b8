// The program's entry logic: the single-instance mutex decides whether this process becomes the
// resident copy (COM, common controls and module state around RunApplication) or a second copy
// that hands its command line over and ends. Returns the process exit code.
#pragma once

#include <windows.h>

// How long a second copy looks for the window of a resident copy that is still starting.
inline constexpr DWORD HAND_OFF_PATIENCE_MS = 5000;
inline constexpr DWORD HAND_OFF_POLL_MS = 50;

int StartLexidart(HINSTANCE instance, const wchar_t* commandTail, int showFlag) noexcept;
