// What the app's window tests see of the shell and of a window's queue: whether the notification
// area holds an icon, the tip last handed to it, and the messages posted to a window.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "../framework/ImportSlot.h"
#include "res/ResourceIds.h"

DECLARE_IMPORT_SLOT(shellNotifyIconSlot, Shell_NotifyIconW, 8);

// Takes one message of this kind off the window's queue; false when none is there.
inline bool TakePosted(HWND window, UINT message, MSG& taken) {
  return PeekMessageW(&taken, window, message, message, PM_REMOVE) != FALSE;
}

// Asked of the shell itself, with a record of its own: a change of nothing to an icon succeeds
// only while the shell holds it.
inline bool ShellHasIcon(HWND window) {
  NOTIFYICONDATAW probe = {};
  probe.cbSize = NOTIFYICONDATAW_V2_SIZE;
  probe.hWnd = window;
  probe.uID = IDR_TRAY;
  return Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

// The tip the shell last took, read within the record's 128 units: the shell's own copy
// lives in the tray's process. Watches the program's calls of Shell_NotifyIconW while it exists.
class TipWatch {
 public:
  TipWatch() {
    real = shellNotifyIconSlot;
    watch = this;
    PatchImport(shellNotifyIconSlot, &Watch);
  }
  ~TipWatch() {
    PatchImport(shellNotifyIconSlot, real);
    watch = nullptr;
  }
  TipWatch(const TipWatch&) = delete;
  TipWatch& operator=(const TipWatch&) = delete;

  // Null until a tip was handed.
  const std::wstring* Tip() const { return handed ? &tip : nullptr; }

 private:
  static BOOL WINAPI Watch(DWORD message, PNOTIFYICONDATAW record) {
    const BOOL taken = real(message, record);
    if (taken && watch != nullptr && (message == NIM_ADD || message == NIM_MODIFY) &&
        (record->uFlags & NIF_TIP) != 0) {
      watch->handed = true;
      watch->tip.assign(record->szTip, wcsnlen(record->szTip, ARRAYSIZE(record->szTip)));
    }
    return taken;
  }

  static inline TipWatch* watch = nullptr;
  static inline decltype(&Shell_NotifyIconW) real = nullptr;
  bool handed = false;
  std::wstring tip;
};
