#include "framework/ChevronMenu.h"

#include <cstddef>
#include <utility>

#include "framework/CommandString.h"

namespace {

RECT ChevronOnScreen(const NMREBARCHEVRON& pushed) {
  RECT chevron = pushed.rc;
  MapWindowPoints(pushed.hdr.hwndFrom, nullptr, reinterpret_cast<POINT*>(&chevron), 2);
  return chevron;
}

// A command bar's item becomes a pop-up that borrows the bar's sub-menu.
void AppendCommandBarItem(HMENU menu, HMENU commandBarMenu, int position, bool enabled) {
  WCHAR text[200] = {};
  MENUITEMINFOW item = {};
  item.cbSize = IsLegacyPlatform() ? offsetof(MENUITEMINFOW, hbmpItem) : sizeof(item);
  item.fMask = MIIM_SUBMENU | MIIM_TYPE;
  item.dwTypeData = text;
  item.cch = 200;
  GetMenuItemInfoW(commandBarMenu, position, TRUE, &item);
  // For a bitmap or owner-drawn item dwTypeData comes back as a handle or item data, not text:
  // only the buffer is safe to read.
  AppendMenuW(menu, MF_POPUP | (enabled ? MF_ENABLED : MF_GRAYED), reinterpret_cast<UINT_PTR>(item.hSubMenu),
              text);
}

// An ordinary button shows its own text, or else the tip of its command string.
void AppendButtonItem(HMENU menu, HWND toolBar, int command, bool enabled) {
  WCHAR text[200] = {};
  TBBUTTONINFOW info = {};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT;
  info.pszText = text;
  info.cchText = 200;
  const WCHAR* label = text;
  if (SendMessageW(toolBar, TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info)) == -1 ||
      text[0] == L'\0') {
    const int count = LoadCommandString(static_cast<UINT>(command), text, 200);
    const WCHAR* tip = FindTip(text, count);
    label = tip != nullptr ? tip : L"";
  }
  AppendMenuW(menu, enabled ? MF_ENABLED : MF_GRAYED, command, label);
}

}  // namespace

bool BuildChevronMenu(ChevronMenu& state) {
  REBARBANDINFOW band = {};
  band.cbSize = REBARBANDINFOW_V6_SIZE;
  band.fMask = RBBIM_CHILD;
  SendMessageW(state.notification->hdr.hwndFrom, RB_GETBANDINFOW, state.notification->uBand,
               reinterpret_cast<LPARAM>(&band));
  const HWND toolBar = band.hwndChild;
  const int count = static_cast<int>(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0));
  if (count <= 0) return false;
  const HMENU commandBarMenu = reinterpret_cast<HMENU>(SendMessageW(toolBar, MSG_CMDBAR_GET_MENU, 0, 0));
  state.fromCommandBar = commandBarMenu != nullptr;

  MenuHandle menu(CreatePopupMenu());
  if (!menu) return false;
  RECT client = {};
  GetClientRect(toolBar, &client);
  for (int i = 0; i < count; ++i) {
    TBBUTTON button = {};
    SendMessageW(toolBar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    if ((button.fsState & TBSTATE_HIDDEN) != 0) continue;
    RECT item = {};
    SendMessageW(toolBar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
    // Only the buttons the band cuts off belong in the menu.
    if (item.right <= client.right) continue;
    const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    if ((button.fsStyle & BTNS_SEP) != 0) {
      if (GetMenuItemCount(menu.get()) > 0) AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    } else if (state.fromCommandBar) {
      AppendCommandBarItem(menu.get(), commandBarMenu, i, enabled);
    } else {
      AppendButtonItem(menu.get(), toolBar, button.idCommand, enabled);
    }
  }
  if (GetMenuItemCount(menu.get()) <= 0) {
    MessageBeep(0xFFFFFFFF);
    return false;
  }
  state.menu = std::move(menu);
  return true;
}

void ShowChevronMenu(ChevronMenu& state) {
  const NMREBARCHEVRON& pushed = *state.notification;
  POINT anchor = {pushed.rc.left, pushed.rc.bottom};
  MapWindowPoints(pushed.hdr.hwndFrom, nullptr, &anchor, 1);
  TPMPARAMS params = {};
  params.cbSize = sizeof(params);
  params.rcExclude = ChevronOnScreen(pushed);
  UINT flags = TPM_VERTICAL;
  if (!IsLegacyPlatform()) flags |= TPM_VERPOSANIMATION;

  const HWND commandBar = reinterpret_cast<HWND>(SendMessageW(state.frame, MSG_CMDBAR_GET_WINDOW, 0, 0));
  if (IsWindow(commandBar)) {
    CommandBarPopupRequest request = {sizeof(request), state.menu.get(), flags, anchor.x, anchor.y, &params};
    SendMessageW(commandBar, MSG_CMDBAR_TRACK_MENU, 0, reinterpret_cast<LPARAM>(&request));
    return;
  }
  // Returns when the menu closes; a chosen command reaches the frame as WM_COMMAND.
  TrackPopupMenuEx(state.menu.get(), flags, ClampMenuX(anchor.x, anchor.y), anchor.y, state.frame, &params);
}

void DismissChevronMenu(ChevronMenu& state) {
  if (state.fromCommandBar) {
    // The sub-menus belong to the command bar: detach them before the menu is destroyed.
    for (int i = GetMenuItemCount(state.menu.get()) - 1; i >= 0; --i)
      RemoveMenu(state.menu.get(), i, MF_BYPOSITION);
  }
  state.menu.reset();
  // The click on the chevron that closed the menu must not open it again at once.
  const RECT chevron = ChevronOnScreen(*state.notification);
  MSG click = {};
  if (PeekMessageW(&click, state.frame, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) &&
      PtInRect(&chevron, click.pt)) {
    PeekMessageW(&click, state.frame, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
  }
}

int ClampMenuX(int x, int y) {
  const POINT anchor = {x, y};
  if (MonitorFromPoint(anchor, MONITOR_DEFAULTTONULL) != nullptr) return x;
  const HMONITOR nearest = MonitorFromPoint(anchor, MONITOR_DEFAULTTONEAREST);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (nearest == nullptr || !GetMonitorInfoW(nearest, &monitor)) return x;
  if (x < monitor.rcWork.left) return monitor.rcWork.left;
  if (x > monitor.rcWork.right) return monitor.rcWork.right;
  return x;
}

bool IsLegacyPlatform() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return true;
  // Windows 2000 and later, and Windows Me (4.90), know the newer menu records and animations.
  if (version.dwMajorVersion >= 5) return false;
  return !(version.dwMajorVersion == 4 && version.dwMinorVersion >= 90);
}
