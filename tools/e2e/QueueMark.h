// The queue mark: tells the driver when the resident thread has taken every message posted to it
// before a given moment. A hook in the resident copy (QueueMarkHook.cpp, in the hook module that
// also counts its objects) watches the messages its thread takes. The first time it takes the
// driver's mark it posts the mark again, behind whatever the earlier messages posted in turn (a
// tray press posts its "&Search..."); the second time, it sets the driver's event. A message is
// taken in the order posted, whether by the pump, a message box's loop or a help server's, so
// every earlier one has by then been handled or is being handled.
#pragma once

#include <windows.h>

#include "framework/OwnedHandle.h"

inline constexpr wchar_t QUEUE_MARK_MESSAGE[] = L"Lexidart.QueueMark";
// The mark's lParam: which time it is in the queue.
inline constexpr LPARAM QUEUE_MARK_FIRST = 0;
inline constexpr LPARAM QUEUE_MARK_AGAIN = 1;

// The event's name for the driver process `driverId`, which the mark carries as its wParam.
inline void QueueMarkEventName(DWORD driverId, wchar_t (&name)[64]) {
  wsprintfW(name, L"Local\\LexidartQueueMark-%lu", static_cast<unsigned long>(driverId));
}

class QueueMark {
 public:
  // Hooks the thread of `resident`; Ready() tells whether that worked.
  explicit QueueMark(HWND resident);
  bool Ready() const { return hook && event; }
  // Posts a mark and waits for the thread to take it the second time. False when the mark did not
  // come through within `timeoutMs`.
  bool Drain(DWORD timeoutMs);

 private:
  HWND resident;
  ModuleHandle module;
  HookHandle hook;
  KernelHandle event;
};

// The driver's hook module, loaded from the driver's own directory.
ModuleHandle LoadHookModule();
