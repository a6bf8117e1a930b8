#include "app/TrayIcon.h"

#include <new>

#include "app/AppIdentity.h"
#include "framework/ModuleState.h"
#include "framework/OwnedHandle.h"
#include "res/ResourceIds.h"

// After the Windows headers: strsafe.h redefines the unsafe string functions it replaces.
#include <strsafe.h>

TrayIcon::TrayIcon() : taskbarCreatedMessage(RegisterWindowMessageW(L"TaskbarCreated")) {}

TrayIcon::~TrayIcon() { RemoveIcon(); }

HRESULT TrayIcon::AddIcon(HWND window) {
  std::unique_ptr<NOTIFYICONDATAW> record(new (std::nothrow) NOTIFYICONDATAW());
  if (!record) return E_OUTOFMEMORY;
  // The version-2 layout: the program asks for no later fields (no GUID, no balloon icon).
  record->cbSize = NOTIFYICONDATAW_V2_SIZE;
  record->hWnd = window;
  record->uID = IDR_TRAY;
  record->uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record->uCallbackMessage = MSG_TRAY_NOTIFY;
  // Shared: the system keeps one copy of the resource icon and frees it with the module.
  record->hIcon = LoadIconW(ModuleState::image.instanceHandle, MAKEINTRESOURCEW(IDR_TRAY));
  iconData = std::move(record);
  return Shell_NotifyIconW(NIM_ADD, iconData.get()) ? S_OK : E_FAIL;
}

bool TrayIcon::RemoveIcon() {
  if (!iconData) return false;
  const bool removed = Shell_NotifyIconW(NIM_DELETE, iconData.get()) != FALSE;
  iconData.reset();
  return removed;
}

bool TrayIcon::SetTip(const wchar_t* text) {
  if (!iconData) return false;
  iconData->uFlags = NIF_TIP;
  // A truncated copy is still a tip worth showing.
  StringCchCopyW(iconData->szTip, ARRAYSIZE(iconData->szTip), text);
  return Shell_NotifyIconW(NIM_MODIFY, iconData.get()) != FALSE;
}

void TrayIcon::ShowTrayMenu(HWND window) {
  if (!iconData) return;
  MenuHandle menu(LoadMenuW(ModuleState::image.instanceHandle, MAKEINTRESOURCEW(LOWORD(iconData->uID))));
  const HMENU popup = GetSubMenu(menu.get(), 0);
  SetMenuDefaultItem(popup, 0, TRUE);
  POINT point = {};
  GetCursorPos(&point);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(window);
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, window, nullptr);
  // Lets the window's thread see one more message, without which the shell's menu fails to
  // come up again the next time.
  PostMessageW(window, WM_NULL, 0, 0);
}

BOOL TrayIcon::RouteTrayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                DWORD mapId) {
  if (mapId != 0) return FALSE;
  if (message == MSG_TRAY_NOTIFY) {
    BOOL handled = TRUE;
    result = HandleTrayNotify(window, wParam, lParam, handled);
    if (handled) return TRUE;
  }
  if (taskbarCreatedMessage != 0 && message == taskbarCreatedMessage) {
    BOOL handled = TRUE;
    result = HandleTaskbarCreated(window, handled);
    if (handled) return TRUE;
  }
  return FALSE;
}

LRESULT TrayIcon::HandleTrayNotify(HWND window, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  if (!iconData || wParam != iconData->uID) return E_FAIL;
  switch (LOWORD(lParam)) {
    case WM_RBUTTONUP:
      ShowTrayMenu(window);
      break;
    case WM_LBUTTONDOWN:
      // Posted, not run here: the same road as the menu's "&Search...".
      PostMessageW(window, WM_COMMAND, ID_TRAY_SEARCH, 0);
      break;
  }
  handled = FALSE;
  return 0;
}

LRESULT TrayIcon::HandleTaskbarCreated(HWND window, BOOL& handled) {
  // Put back as first added, without the tip; a program that never got a record adds nothing.
  if (iconData) {
    RemoveIcon();
    AddIcon(window);
  }
  handled = FALSE;
  return 0;
}
