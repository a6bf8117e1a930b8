#include "framework/MessagePump.h"

namespace {

class SystemQueue final : public MessageSource {
 public:
  BOOL Peek(MSG& message) override { return PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); }
  BOOL Get(MSG& message) override { return GetMessageW(&message, nullptr, 0, 0); }
  void TranslateAndDispatch(const MSG& message) override {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
};

// Recognised by number alone: a mouse move counts as no activity even when the pointer moved.
// 0x0118 is the platform's system timer, which drives the caret blink.
bool KeepsIdleSpent(UINT message) {
  return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_PAINT || message == 0x0118;
}

}  // namespace

MessageSource& ThreadMessageQueue() {
  static SystemQueue queue;
  return queue;
}

BOOL MessagePump::FilterStep(MSG* message) {
  // The index is checked against the current size on every step, since a filter may remove
  // itself or others while it runs.
  for (size_t i = filters.size(); i-- > 0;) {
    if (i < filters.size() && filters[i] != nullptr && filters[i]->Intercept(message)) return TRUE;
  }
  return FALSE;
}

BOOL MessagePump::IdleStep(int) {
  for (size_t i = 0; i < idleTasks.size(); ++i) {
    if (idleTasks[i] != nullptr) idleTasks[i]->RunIdle();
  }
  return FALSE;
}

int MessagePump::Run() {
  BOOL doIdle = TRUE;
  int idleCount = 0;
  for (;;) {
    while (doIdle && !source.Peek(msg)) {
      if (!IdleStep(idleCount++)) doIdle = FALSE;
    }
    const BOOL got = source.Get(msg);
    if (got == -1) continue;
    if (got == 0) return static_cast<int>(msg.wParam);
    if (!FilterStep(&msg)) source.TranslateAndDispatch(msg);
    if (!KeepsIdleSpent(msg.message)) {
      doIdle = TRUE;
      idleCount = 0;
    }
  }
}

BOOL MessagePump::AddFilter(PumpFilter* filter) { return filters.Append(filter); }
BOOL MessagePump::RemoveFilter(PumpFilter* filter) { return filters.RemoveNewest(filter); }
BOOL MessagePump::AddIdleTask(PumpIdleTask* task) { return idleTasks.Append(task); }
BOOL MessagePump::RemoveIdleTask(PumpIdleTask* task) { return idleTasks.RemoveNewest(task); }
