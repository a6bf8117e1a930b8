// Misuse of the framework's internal lists and arrays (a null record, an index past the end) is
// a programming error, not a run-time condition: it is raised as a non-continuable structured
// exception with no arguments, and nothing catches it.
#pragma once

#include <windows.h>

// EXCEPTION_ACCESS_VIOLATION for a null argument, EXCEPTION_ARRAY_BOUNDS_EXCEEDED for an index
// outside an array's count.
[[noreturn]] void RaiseContractViolation(DWORD code);
