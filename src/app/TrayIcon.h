// The program's icon in the notification area: adds it for the main window, turns clicks on it
// into commands (left press: clipboard lookup; right release: the tray menu) and puts it back
// when the taskbar is re-created. A base of MainWindow, whose map chains to RouteTrayMessage;
// the icon leaves the notification area when the object is destroyed.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <memory>

class TrayIcon {
 public:
  TrayIcon();
  virtual ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // S_OK; E_OUTOFMEMORY when no record could be made; E_FAIL when the shell refused the icon, in
  // which case the record stays so that the next "TaskbarCreated" tries again.
  HRESULT AddIcon(HWND window);
  // False when there is no record or the shell refused; the record is gone either way.
  bool RemoveIcon();
  // The tip is cut to 127 units. False when there is no record or the shell refused.
  bool SetTip(const wchar_t* text);
  void ShowTrayMenu(HWND window);

  // The callback message and "TaskbarCreated"; both leave the message unhandled after acting,
  // so default processing still sees it.
  BOOL RouteTrayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                        DWORD mapId);

 private:
  LRESULT HandleTrayNotify(HWND window, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT HandleTaskbarCreated(HWND window, BOOL& handled);

  std::unique_ptr<NOTIFYICONDATAW> iconData;
  UINT taskbarCreatedMessage;
};
