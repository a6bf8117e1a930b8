// menu: waits for the resident copy's tray menu (a #32768 window of its process), clicks one of
// its rows, or waits for it to close. Wine keeps menus per process, so the menu's items cannot
// be read from here; a row is found from the window's height instead, for the tray menu's
// shape (item, separator, item, item) as Wine draws it: 3-pixel margins, separator 9 pixels.
#include "E2eCommands.h"

namespace {

constexpr int MARGIN = 3;
constexpr int SEPARATOR_HEIGHT = 9;
constexpr int ITEM_ROWS = 3;

constexpr wchar_t MENU_CLASS[] = L"#32768";

// The middle of row `position` (separator included), or false for a menu of another shape.
bool RowCentre(HWND menu, int position, POINT& centre) {
  RECT rect;
  GetWindowRect(menu, &rect);
  const int items = rect.bottom - rect.top - 2 * MARGIN - SEPARATOR_HEIGHT;
  if (items <= 0 || items % ITEM_ROWS != 0 || position < 0 || position > 3) return false;
  const int itemHeight = items / ITEM_ROWS;
  const int tops[] = {0, itemHeight, itemHeight + SEPARATOR_HEIGHT, 2 * itemHeight + SEPARATOR_HEIGHT};
  const int heights[] = {itemHeight, SEPARATOR_HEIGHT, itemHeight, itemHeight};
  centre.x = (rect.left + rect.right) / 2;
  centre.y = rect.top + MARGIN + tops[position] + heights[position] / 2;
  return true;
}

void Click(POINT at) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input[3] = {};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dx = at.x * 65535 / (width - 1);
  input[0].mi.dy = at.y * 65535 / (height - 1);
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[2].type = INPUT_MOUSE;
  input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // The menu must see the pointer over the row before the button goes down.
  SendInput(1, &input[0], sizeof(INPUT));
  Sleep(100);
  SendInput(2, &input[1], sizeof(INPUT));
}

}  // namespace

bool ClickMenuRow(DWORD processId, int position, DWORD timeoutMs) {
  const HWND menu = WaitForProcessWindow(processId, MENU_CLASS, timeoutMs);
  POINT centre;
  if (menu == nullptr || !RowCentre(menu, position, centre)) return false;
  Click(centre);
  return true;
}

bool WaitMenuGone(DWORD processId, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (WaitForProcessWindow(processId, MENU_CLASS, 0) != nullptr) {
    if (GetTickCount64() > end) return false;
    Sleep(20);
  }
  return true;
}

int CommandPopupMenu(const Arguments& args) {
  if (args.size() != 2) return 2;
  const HWND resident = WaitForResident(5000);
  if (resident == nullptr) return 1;
  const DWORD processId = WindowProcessId(resident);
  const DWORD number = Number(args[1]);
  if (args[0] == L"wait") {
    const HWND menu = WaitForProcessWindow(processId, MENU_CLASS, number);
    if (menu == nullptr) return 1;
    RECT rect;
    GetWindowRect(menu, &rect);
    PrintLine(L"menu", std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," +
                           std::to_wstring(rect.right) + L"," + std::to_wstring(rect.bottom));
    return 0;
  }
  if (args[0] == L"click") return ClickMenuRow(processId, static_cast<int>(number), 5000) ? 0 : 1;
  if (args[0] == L"gone") return WaitMenuGone(processId, number) ? 0 : 1;
  return 2;
}
