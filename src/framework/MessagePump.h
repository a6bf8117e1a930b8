// The message loop of a GUI thread: reads, offers each message to the filters (the one added
// last is asked first), translates and dispatches it, and runs the idle tasks when the queue has
// become empty. Mouse moves, paints and the caret-blink timer do not count as activity: they
// never re-arm the idle phase. The pump does not own its filters or idle tasks.
#pragma once

#include <windows.h>

#include "framework/PointerList.h"

class PumpFilter {
 public:
  // TRUE: the message is consumed and is neither translated nor dispatched.
  virtual BOOL Intercept(MSG* message) = 0;

 protected:
  ~PumpFilter() = default;
};

class PumpIdleTask {
 public:
  // The result is not used.
  virtual BOOL RunIdle() = 0;

 protected:
  ~PumpIdleTask() = default;
};

// Where the pump's messages come from: the thread's queue, or a scripted one in tests.
class MessageSource {
 public:
  // Whether a message waits, without removing it.
  virtual BOOL Peek(MSG& message) = 0;
  // Waits for the next message: -1 on failure, 0 for WM_QUIT.
  virtual BOOL Get(MSG& message) = 0;
  virtual void TranslateAndDispatch(const MSG& message) = 0;

 protected:
  ~MessageSource() = default;
};

MessageSource& ThreadMessageQueue();

// Owned and destroyed directly by the run that uses it, hence no virtual destructor.
class MessagePump {
 public:
  explicit MessagePump(MessageSource& source = ThreadMessageQueue()) : source(source) {}
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;

  virtual BOOL FilterStep(MSG* message);
  // Runs every idle task once; FALSE: no further idle work wanted until the next activity.
  virtual BOOL IdleStep(int idleCount);

  // Runs until WM_QUIT and returns its wParam.
  int Run();

  // Adding fails (FALSE) only when memory runs out. Removal takes out the entry added last, so
  // nested add/remove pairs of the same object undo each other.
  BOOL AddFilter(PumpFilter* filter);
  BOOL RemoveFilter(PumpFilter* filter);
  BOOL AddIdleTask(PumpIdleTask* task);
  BOOL RemoveIdleTask(PumpIdleTask* task);

 private:
  MessageSource& source;
  PointerList<PumpFilter> filters;
  PointerList<PumpIdleTask> idleTasks;
  MSG msg = {};
};
