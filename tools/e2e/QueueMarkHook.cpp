// The resident copy's side of the queue mark (QueueMark.h): a WH_GETMESSAGE hook that posts the
// driver's mark again when its thread first takes it out of the queue, and sets the driver's
// event when it takes it the second time.
#include "QueueMark.h"

namespace {

// Asked once: the hook sees every message the thread takes, and each question is a trip to the
// server.
UINT MarkMessage() {
  static const UINT mark = RegisterWindowMessageW(QUEUE_MARK_MESSAGE);
  return mark;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK QueueMarkHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && message->message == MarkMessage()) {
    if (message->lParam == QUEUE_MARK_FIRST) {
      PostMessageW(message->hwnd, message->message, message->wParam, QUEUE_MARK_AGAIN);
    } else {
      wchar_t name[64];
      QueueMarkEventName(static_cast<DWORD>(message->wParam), name);
      const KernelHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, name));
      if (event) SetEvent(event.get());
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
