/*
 * Keeps the singly linked creation list under the window lock. A push stamps each record with the
 * caller's thread, while taking and forgetting unlink a record by walking a pointer to each link.
 */
#include "framework/CreationList.h"

#include "framework/ContractViolation.h"

void PushCreationRecord(WindowRecord* state, CreationRecord* record, void* object) {
  if (state == nullptr || record == nullptr || object == nullptr) {
    RaiseContractViolation(EXCEPTION_ACCESS_VIOLATION);
  }
  record->object = object;
  record->threadId = GetCurrentThreadId();
  LockScope scope(state->windowLock);
  record->next = state->creationList;
  state->creationList = record;
}

void* TakeCreationRecord(WindowRecord* state) {
  if (state == nullptr) return nullptr;
  const DWORD thread = GetCurrentThreadId();
  LockScope scope(state->windowLock);
  // Walking the address of each link lets the head and inner records be unlinked by the same
  // assignment.
  for (CreationRecord** link = &state->creationList; *link != nullptr; link = &(*link)->next) {
    CreationRecord* record = *link;
    if (record->threadId != thread) continue;
    *link = record->next;
    // Clearing next keeps a taken record from pointing back into the list.
    record->next = nullptr;
    return record->object;
  }
  return nullptr;
}

void ForgetCreationRecord(WindowRecord* state, CreationRecord* record) {
  LockScope scope(state->windowLock);
  for (CreationRecord** link = &state->creationList; *link != nullptr; link = &(*link)->next) {
    if (*link != record) continue;
    *link = record->next;
    record->next = nullptr;
    return;
  }
}
