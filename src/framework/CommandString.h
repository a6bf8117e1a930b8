// Command strings: the string resource whose id is a command id holds the command's status-bar
// prompt, optionally followed by a line feed and its short tip, which is also the command's text
// in a chevron menu. Loaded from the resource instance, in either character width.
#pragma once

#include <windows.h>

#include "framework/ModuleState.h"

// The number of units read; 0, with the buffer untouched, when there is no such string.
inline int LoadCommandString(UINT id, WCHAR* buffer, int size) {
  return LoadStringW(ModuleState::image.resourceInstance, id, buffer, size);
}

inline int LoadCommandString(UINT id, char* buffer, int size) {
  return LoadStringA(ModuleState::image.resourceInstance, id, buffer, size);
}

// The tip: what follows the first line feed among the first `count` units; null without one.
template <typename Char>
Char* FindTip(Char* text, int count) {
  for (int i = 0; i < count; ++i) {
    if (text[i] == '\n') return text + i + 1;
  }
  return nullptr;
}
