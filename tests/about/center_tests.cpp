#include <windows.h>

#include <gtest/gtest.h>

#include "about/CenterOverOwner.h"
#include "framework/OwnedHandle.h"

namespace {

OwnedWindow Popup(RECT r, HWND owner = nullptr, DWORD style = WS_POPUP) {
  return OwnedWindow(CreateWindowExW(WS_EX_NOACTIVATE, L"static", L"", style, r.left, r.top, r.right - r.left,
                                     r.bottom - r.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr));
}

POINT TopLeft(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {r.left, r.top};
}

RECT WorkArea() {
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

enum class Owner { none, visible, hidden, minimised };

// A top-level window goes over its visible owner, else over the work area; then it is clamped
// into the work area, its left and top edges first.
TEST(CenterOverOwner, TopLevelWindows) {
  const RECT area = WorkArea();
  const LONG midX = (area.left + area.right) / 2;
  const LONG midY = (area.top + area.bottom) / 2;
  const LONG wide = area.right - area.left + 120;
  const struct {
    Owner owner;
    RECT ownerRect;
    SIZE size;
    POINT expected;
  } cases[] = {
      {Owner::none, {}, {200, 100}, {midX - 100, midY - 50}},
      {Owner::visible, {100, 100, 501, 401}, {200, 100}, {200, 200}},
      {Owner::hidden, {100, 100, 500, 400}, {200, 100}, {midX - 100, midY - 50}},
      {Owner::minimised, {100, 100, 500, 400}, {200, 100}, {midX - 100, midY - 50}},
      // Clamped at the left and top, and at the right and bottom.
      {Owner::visible,
       {area.left - 300, area.top - 300, area.left, area.top},
       {200, 100},
       {area.left, area.top}},
      {Owner::visible,
       {area.right - 50, area.bottom - 50, area.right + 50, area.bottom + 50},
       {200, 100},
       {area.right - 200, area.bottom - 100}},
      // Wider than the area: the left edge wins when centring put it left of the area...
      {Owner::none, {}, {wide, 100}, {area.left, midY - 50}},
      // ...otherwise the right edge goes on the area's right edge.
      {Owner::visible, {midX, 100, midX + 2 * wide, 400}, {wide, 100}, {area.right - wide, 200}},
  };
  for (const auto& c : cases) {
    OwnedWindow owner;
    if (c.owner != Owner::none) {
      owner = Popup(c.ownerRect, nullptr, WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX);
      MoveWindow(owner.get(), c.ownerRect.left, c.ownerRect.top, c.ownerRect.right - c.ownerRect.left,
                 c.ownerRect.bottom - c.ownerRect.top, FALSE);
      if (c.owner == Owner::visible) ShowWindow(owner.get(), SW_SHOWNOACTIVATE);
      if (c.owner == Owner::minimised) ShowWindow(owner.get(), SW_SHOWMINNOACTIVE);
    }
    const OwnedWindow window = Popup({0, 0, c.size.cx, c.size.cy}, owner.get());
    CenterOverOwner(window.get(), nullptr);
    const POINT at = TopLeft(window.get());
    EXPECT_EQ(at.x, c.expected.x) << "case " << (&c - cases);
    EXPECT_EQ(at.y, c.expected.y) << "case " << (&c - cases);
  }
}

// An explicit reference wins over the owner.
TEST(CenterOverOwner, ExplicitReference) {
  const OwnedWindow owner = Popup({100, 100, 500, 400}, nullptr, WS_POPUP | WS_VISIBLE);
  const OwnedWindow reference = Popup({300, 300, 700, 600}, nullptr, WS_POPUP | WS_VISIBLE);
  const OwnedWindow window = Popup({0, 0, 200, 100}, owner.get());
  CenterOverOwner(window.get(), reference.get());
  EXPECT_EQ(TopLeft(window.get()).x, 400);
  EXPECT_EQ(TopLeft(window.get()).y, 400);
}

// A child goes over a reference window's client area, inside its parent's client area.
TEST(CenterOverOwner, ChildWindows) {
  const OwnedWindow parent = Popup({50, 60, 450, 360}, nullptr, WS_POPUP | WS_VISIBLE);
  RECT client;
  GetClientRect(parent.get(), &client);
  ASSERT_EQ(client.right, 400);
  const struct {
    RECT referenceRect;  // in the parent's client coordinates; empty: no reference
    POINT expected;      // likewise
  } cases[] = {
      {{}, {150, 125}},
      {{200, 150, 300, 250}, {200, 175}},
      {{350, 0, 400, 40}, {300, 0}},
  };
  for (const auto& c : cases) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const RECT& r = c.referenceRect;
    const OwnedWindow reference(IsRectEmpty(&r)
                                    ? nullptr
                                    : CreateWindowExW(0, L"static", L"", WS_CHILD | WS_VISIBLE, r.left, r.top,
                                                      r.right - r.left, r.bottom - r.top, parent.get(),
                                                      nullptr, instance, nullptr));
    const OwnedWindow child(CreateWindowExW(0, L"static", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50,
                                            parent.get(), nullptr, instance, nullptr));
    CenterOverOwner(child.get(), reference.get());
    POINT at = TopLeft(child.get());
    ScreenToClient(parent.get(), &at);
    EXPECT_EQ(at.x, c.expected.x) << "case " << (&c - cases);
    EXPECT_EQ(at.y, c.expected.y) << "case " << (&c - cases);
  }
}

}  // namespace
