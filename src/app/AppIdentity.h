// The fixed names and numbers by which the resident copy is found and reached: by a second copy
// (the mutex and the window class share one name), by the shell (the tray icon's callback
// message) and by itself (the posted lookup of a hand-off, the hot key).
#pragma once

#include <windows.h>

inline constexpr wchar_t INSTANCE_NAME[] = L"Lexidart - VANTOREL";

inline constexpr UINT MSG_TRAY_NOTIFY = WM_USER + 1000;
inline constexpr UINT MSG_RUN_PENDING_LOOKUP = 8899;

// Ctrl+Shift+A.
inline constexpr int HOTKEY_LOOKUP = 1000;
inline constexpr UINT HOTKEY_LOOKUP_MODIFIERS = MOD_CONTROL | MOD_SHIFT;
inline constexpr UINT HOTKEY_LOOKUP_KEY = 'A';
