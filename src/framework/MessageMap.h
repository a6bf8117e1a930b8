// Small tests for writing RouteMessage maps as ordered if-statements: a WM_COMMAND entry matches
// the command id whatever the notification code, a WM_NOTIFY entry the NMHDR's code, and a
// range entry every message number between two bounds inclusive.
#pragma once

#include <windows.h>

inline bool IsCommand(UINT message, WPARAM wParam, UINT commandId) {
  return message == WM_COMMAND && LOWORD(wParam) == commandId;
}

inline bool IsNotify(UINT message, LPARAM lParam, UINT code) {
  return message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == code;
}

inline bool IsMessageInRange(UINT message, UINT first, UINT last) {
  return message >= first && message <= last;
}
