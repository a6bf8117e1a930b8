// The hand-off of a window object from the code that creates its window to the window's first
// message. Records are pushed at the head of ModuleState's creation list under the window lock,
// so each thread takes its own records newest first and passes over other threads' records.
#pragma once

#include <windows.h>

#include "framework/ModuleState.h"

// A null state, record or object is a programming error: raises EXCEPTION_ACCESS_VIOLATION.
void PushCreationRecord(WindowRecord* state, CreationRecord* record, void* object);
// The object of the calling thread's newest record, unlinked; null when the thread has none.
void* TakeCreationRecord(WindowRecord* state);
// Unlinks the record if it is still listed: a creation that failed before the window's first
// message must not leave a pointer to its object behind.
void ForgetCreationRecord(WindowRecord* state, CreationRecord* record);
