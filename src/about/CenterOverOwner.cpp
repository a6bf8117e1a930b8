#include "about/CenterOverOwner.h"

namespace {

// Only when the near edge is inside the area may the far edge be pulled in, so a window larger
// than the area shows its far edge unless centring put it before the near one.
int Clamp(int position, int size, LONG areaStart, LONG areaEnd) {
  if (position < areaStart) return areaStart;
  if (position + size > areaEnd) return areaEnd - size;
  return position;
}

}  // namespace

void CenterOverOwner(HWND window, HWND reference) {
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  const bool child = (style & WS_CHILD) != 0;
  if (reference == nullptr) reference = child ? GetParent(window) : GetWindow(window, GW_OWNER);

  RECT windowRect;
  GetWindowRect(window, &windowRect);
  RECT area;
  RECT over;
  if (!child) {
    if (reference != nullptr) {
      const LONG referenceStyle = GetWindowLongW(reference, GWL_STYLE);
      if ((referenceStyle & WS_VISIBLE) == 0 || (referenceStyle & WS_MINIMIZE) != 0) reference = nullptr;
    }
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    if (reference != nullptr) {
      GetWindowRect(reference, &over);
    } else {
      over = area;
    }
  } else {
    const HWND parent = GetParent(window);
    GetClientRect(parent, &area);
    GetClientRect(reference, &over);
    MapWindowPoints(reference, parent, reinterpret_cast<POINT*>(&over), 2);
  }

  const int width = windowRect.right - windowRect.left;
  const int height = windowRect.bottom - windowRect.top;
  const int x = Clamp((over.left + over.right) / 2 - width / 2, width, area.left, area.right);
  const int y = Clamp((over.top + over.bottom) / 2 - height / 2, height, area.top, area.bottom);
  SetWindowPos(window, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
