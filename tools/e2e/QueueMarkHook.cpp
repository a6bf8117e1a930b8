// The resident copy's side of the queue mark (QueueMark.h): a WH_GETMESSAGE hook that sets the
// driver's event when its thread takes the mark out of the queue.
#include "QueueMark.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK QueueMarkHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE &&
      message->message == RegisterWindowMessageW(QUEUE_MARK_MESSAGE)) {
    wchar_t name[64];
    QueueMarkEventName(static_cast<DWORD>(message->wParam), name);
    const KernelHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, name));
    if (event) SetEvent(event.get());
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
