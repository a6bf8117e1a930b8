// Map from thread id to the thread's message pump, kept as two parallel heap arrays of exactly
// count elements, in the order the entries were added. Keys may repeat; removal takes the oldest.
#pragma once

#include <windows.h>

class MessagePump;

class ThreadRegistry {
 public:
  ThreadRegistry() = default;
  ~ThreadRegistry();
  ThreadRegistry(const ThreadRegistry&) = delete;
  ThreadRegistry& operator=(const ThreadRegistry&) = delete;

  BOOL Add(DWORD threadId, MessagePump* pump);
  BOOL Remove(DWORD threadId);

  int Count() const { return count; }
  DWORD KeyAt(int index) const;
  MessagePump* ValueAt(int index) const;

 private:
  DWORD* keys = nullptr;
  MessagePump** values = nullptr;
  int count = 0;
};
