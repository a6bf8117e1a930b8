// A control's client area printed into a 32-bit bitmap through WM_PRINTCLIENT, so tests read
// exactly what the control's painting code drew, independent of the screen.
#pragma once

#include <windows.h>

#include "framework/OwnedHandle.h"

using BitmapHandle = OwnedHandle<NullIsInvalid<HBITMAP, DeleteObject>>;

class ClientSnapshot {
 public:
  explicit ClientSnapshot(HWND control);
  ClientSnapshot(const ClientSnapshot&) = delete;
  ClientSnapshot& operator=(const ClientSnapshot&) = delete;

  COLORREF At(int x, int y) const;
  // Pixels of exactly `colour` inside `area` (clipped to the bitmap).
  int Count(COLORREF colour, RECT area) const;
  // Rows of `area` drawn entirely in `colour`, such as an underline.
  int FullRows(COLORREF colour, RECT area) const;

 private:
  int width = 0;
  int height = 0;
  const DWORD* pixels = nullptr;
  BitmapHandle bitmap;
};
