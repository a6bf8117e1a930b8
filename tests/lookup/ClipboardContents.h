// Puts known contents on the clipboard for a test, through the same API other programs use.
#pragma once

#include <windows.h>

#include <cwchar>

#include "framework/OwnedHandle.h"

// Puts a new block of `bytes` on the clipboard as `format`, once `fill` has written it; the
// block is freed unless the clipboard took it.
template <typename Fill>
bool PlaceOnClipboard(HWND owner, UINT format, size_t bytes, Fill fill) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
  bool placed = false;
  if (void* data = memory ? GlobalLock(memory.get()) : nullptr) {
    fill(data);
    GlobalUnlock(memory.get());
    placed = SetClipboardData(format, memory.get()) != nullptr;
    if (placed) memory.release();
  }
  CloseClipboard();
  return placed;
}

inline bool SetClipboardText(HWND owner, const wchar_t* text) {
  const size_t units = wcslen(text) + 1;
  return PlaceOnClipboard(owner, CF_UNICODETEXT, units * sizeof(wchar_t),
                          [&](void* data) { wmemcpy(static_cast<wchar_t*>(data), text, units); });
}

// A 1 x 1 device-independent bitmap and nothing else.
inline bool SetClipboardImageOnly(HWND owner) {
  return PlaceOnClipboard(owner, CF_DIB, sizeof(BITMAPINFOHEADER) + 4, [](void* data) {
    auto* header = static_cast<BITMAPINFOHEADER*>(data);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 1;
    header->biHeight = 1;
    header->biPlanes = 1;
    header->biBitCount = 32;
  });
}
