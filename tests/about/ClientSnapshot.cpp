/*
 * Captures a control's client area into a top-down 32-bit DIB section by having the control paint
 * itself through WM_PRINTCLIENT into a memory DC, then reads pixels back as COLORREF values. At,
 * Count and FullRows all index the same pixel buffer with the width and height taken from
 * GetClientRect. Count clips its area to the bitmap, and FullRows calls Count once per row.
 */
#include "ClientSnapshot.h"

#include <algorithm>

using MemoryDc = OwnedHandle<NullIsInvalid<HDC, DeleteDC>>;

ClientSnapshot::ClientSnapshot(HWND control) {
  RECT client;
  GetClientRect(control, &client);
  width = client.right;
  height = client.bottom;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  pixels = static_cast<const DWORD*>(bits);
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  const HGDIOBJ previous = SelectObject(dc.get(), bitmap.get());
  SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
  // GDI may batch drawing calls, so this flush makes the pixels visible through the raw pointer
  // before anything reads them.
  GdiFlush();
  // Restores the DC's original bitmap before the memory DC is deleted at the end of the
  // constructor.
  SelectObject(dc.get(), previous);
}

COLORREF ClientSnapshot::At(int x, int y) const {
  // A DIB pixel keeps blue in the low byte and red in bits 16 to 23, while RGB puts red low, so
  // the channels are swapped: stored 0x00FF8000 becomes RGB(0xFF, 0x80, 0x00).
  const DWORD bgr = pixels[y * width + x];
  return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
}

int ClientSnapshot::Count(COLORREF colour, RECT area) const {
  int n = 0;
  for (int y = std::max(0L, area.top); y < std::min<LONG>(height, area.bottom); ++y) {
    for (int x = std::max(0L, area.left); x < std::min<LONG>(width, area.right); ++x) n += At(x, y) == colour;
  }
  return n;
}

int ClientSnapshot::FullRows(COLORREF colour, RECT area) const {
  // Clipped the same way as Count, so a full row matches: with left -5, right 20 and width 10,
  // rowWidth is 10 - 0 = 10.
  const LONG rowWidth = std::min<LONG>(width, area.right) - std::max(0L, area.left);
  if (rowWidth <= 0) return 0;
  int rows = 0;
  for (LONG y = std::max(0L, area.top); y < std::min<LONG>(height, area.bottom); ++y) {
    rows += Count(colour, {area.left, y, area.right, y + 1}) == rowWidth;
  }
  return rows;
}
