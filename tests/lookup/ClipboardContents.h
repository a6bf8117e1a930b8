// Puts known contents on the clipboard for a test, through the same API other programs use.
#pragma once

#include <windows.h>

#include <cwchar>

inline bool SetClipboardText(HWND owner, const wchar_t* text) {
  const size_t units = wcslen(text) + 1;
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, units * sizeof(wchar_t));
  bool placed = false;
  if (memory != nullptr) {
    wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), text, units);
    GlobalUnlock(memory);
    placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!placed) GlobalFree(memory);
  }
  CloseClipboard();
  return placed;
}

// A 1 x 1 device-independent bitmap and nothing else.
inline bool SetClipboardImageOnly(HWND owner) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 4);
  bool placed = false;
  if (memory != nullptr) {
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 1;
    header->biHeight = 1;
    header->biPlanes = 1;
    header->biBitCount = 32;
    GlobalUnlock(memory);
    placed = SetClipboardData(CF_DIB, memory) != nullptr;
    if (!placed) GlobalFree(memory);
  }
  CloseClipboard();
  return placed;
}
