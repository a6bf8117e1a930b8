// Death tests of what the framework raises: its contract violations, and running out of memory
// where the platform would raise. The child process ends with the code of the exception only
// when the framework raised it (non-continuable, no arguments); any other error, such as a real
// access violation of a null pointer, which carries the same code but two arguments, ends it
// with kNotRaised. The handler is a vectored one, so that it sees the exception before any
// handler of the run-time library can answer it; a test's own vectored handler, added in the
// statement, runs before it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

constexpr DWORD kNotRaised = 0xBAD;

inline LONG WINAPI ExitWithTheRaisedCode(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if ((record.ExceptionCode & 0xC0000000) != 0xC0000000) return EXCEPTION_CONTINUE_SEARCH;
  const bool raised = (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) != 0 && record.NumberParameters == 0;
  ExitProcess(raised ? record.ExceptionCode : kNotRaised);
}

#define EXPECT_RAISED_BY_FRAMEWORK(statement, code)            \
  EXPECT_EXIT(                                                 \
      {                                                        \
        AddVectoredExceptionHandler(1, ExitWithTheRaisedCode); \
        statement;                                             \
      },                                                       \
      ::testing::ExitedWithCode(static_cast<int>(static_cast<DWORD>(code))), "")
