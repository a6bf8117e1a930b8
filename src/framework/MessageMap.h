// Small tests for writing RouteMessage maps as ordered if-statements: a WM_COMMAND entry matches
// the command id whatever the notification code, a WM_NOTIFY entry the NMHDR's code.
#pragma once

#include <windows.h>

inline bool IsCommand(UINT message, WPARAM wParam, UINT commandId) {
  return message == WM_COMMAND && LOWORD(wParam) == commandId;
}

// A WM_NOTIFY sent without its record (anybody may send one) matches nothing.
inline bool IsNotify(UINT message, LPARAM lParam, UINT code) {
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == code;
}
