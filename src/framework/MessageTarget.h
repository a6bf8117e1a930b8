// What the window and dialog bases share: the attached window, the creation record, the thunk,
// the message being processed and the pending final step. It also holds the exception boundary:
// no C++ exception may unwind into the platform's frames (on i686 DWARF unwinding cannot cross
// user32 and the process dies), so a throwing handler or AfterLastMessage is stopped here and
// the message is treated as unhandled; only a creation message is answered so that the
// creation fails, since its object never finished setting itself up.
#pragma once

#include <windows.h>

#include "framework/CurrentMessage.h"
#include "framework/ModuleState.h"
#include "framework/ProcThunk.h"

class MessageTarget {
 public:
  static constexpr DWORD DESTROYED_BIT = 0x1;

  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  // The message map: TRUE when handled, with `result` set. Map id 0 is the only map; any other
  // id answers FALSE.
  virtual BOOL RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                            DWORD mapId) = 0;
  virtual ~MessageTarget() = default;
  // The procedure the thunk jumps to, which receives the object in the window handle's place.
  virtual const void* InstanceProcedure() = 0;
  // Called once after the window's last message, with the handle just detached.
  virtual void AfterLastMessage(HWND window);

  HWND WindowHandle() const { return windowHandle; }
  CurrentMessage* ActiveMessage() const { return currentMessage; }
  // For handlers without a flag argument: clear to let later entries and chained maps see the
  // message. Valid only while a message is being processed.
  void SetMsgHandled(BOOL handled) { currentMessage->handled = handled; }
  BOOL IsMsgHandled() const { return currentMessage->handled; }

 protected:
  MessageTarget() = default;

  // Runs the map with map id 0 for one message, with `currentMessage` pointing at the message
  // only while the map runs: default processing afterwards must see the outer value. Inline,
  // as it is on every message's path.
  BOOL Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    CurrentMessage current(windowHandle, message, wParam, lParam);
    CurrentMessage* const saved = currentMessage;
    currentMessage = &current;
    BOOL handled = FALSE;
    try {
      handled = RouteMessage(windowHandle, message, wParam, lParam, result, 0);
    } catch (...) {
      handled = message == WM_NCCREATE || message == WM_CREATE;
      if (handled) result = message == WM_NCCREATE ? FALSE : -1;
    }
    currentMessage = saved;
    return handled;
  }

  // WM_NCDESTROY has been seen and no message of this object is still being processed further
  // out: time for Finish.
  bool IsLastMessageDone() const { return (stateFlags & DESTROYED_BIT) != 0 && currentMessage == nullptr; }
  // Detaches and calls AfterLastMessage.
  void Finish();

  HWND windowHandle = nullptr;
  CreationRecord creation = {nullptr, 0, nullptr};
  ProcThunk thunk;
  CurrentMessage* currentMessage = nullptr;
  DWORD stateFlags = 0;
};
