// Centring a window over another: a top-level window over its owner (or the work area when the
// owner is absent, hidden or minimised), a child over a window in its parent's client area. The
// result is clamped into that area, keeping the left and top edges in view first.
#pragma once

#include <windows.h>

// A null reference means the window's parent (child windows) or owner (top-level windows).
void CenterOverOwner(HWND window, HWND reference);
