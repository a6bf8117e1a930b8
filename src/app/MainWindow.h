// The program's only top-level window, never shown. It owns the tray icon (its second base),
// receives the hot key, the tray menu's commands and the hand-off of a second copy, and starts
// the lookups, no more of them at once than the nest allows (LookupNest.h). A hand-off is only
// stored during WM_COPYDATA and looked up from a posted message, so the sending copy is released
// before the lookup starts.
#pragma once

#include <windows.h>

#include "app/LookupNest.h"
#include "app/TrayIcon.h"
#include "framework/FrameWindow.h"
#include "text/SharedText.h"

class MainWindow : public FrameWindow, public TrayIcon {
 public:
  MainWindow();
  ~MainWindow() override = default;

  // A hidden pop-up with the tray menu as its menu; null when it cannot be created.
  HWND Create();

  BOOL RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                    DWORD mapId) override;

  // Each looks up now, inside any lookup in progress, or once there is room in the nest.
  void LookUpKeyword(const SharedText& keyword) noexcept;
  void LookUpClipboard() noexcept;

 private:
  LRESULT HandleCreate();
  LRESULT StoreHandOff(const COPYDATASTRUCT* data) noexcept;
  LRESULT RunPendingLookup() noexcept;
  LRESULT LookUpClipboardOnHotKey(WPARAM hotKeyId) noexcept;
  LRESULT WatchHotKeyRelease() noexcept;
  LRESULT LookUpClipboardOnSearch() noexcept;
  LRESULT ShowAboutBox() noexcept;
  LRESULT Exit();
  void RunLookup(const LookupRequest& request) noexcept;

  // While the hot key's letter, down at a press, has not been seen released, polled this often.
  static constexpr UINT_PTR TIMER_HOTKEY_RELEASE = 1;
  static constexpr UINT HOTKEY_RELEASE_POLL_MS = 50;

  // The text of the last hand-off, double quotes removed.
  SharedText pendingQuery;
  LookupNest lookups;
  bool hotKeyHeld = false;
};
