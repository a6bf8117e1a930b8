// HResultError: the exception that the text type and the framework raise for out-of-memory and
// invalid-length failures. It carries nothing but the HRESULT, so it is cheap to throw and to
// copy; nothing in the program catches it.
#pragma once

#include <windows.h>

class HResultError {
 public:
  explicit HResultError(HRESULT code) noexcept : code_(code) {}

  HRESULT Code() const noexcept { return code_; }

 private:
  HRESULT code_;
};

// Out of line so that the throw machinery stays out of the inline fast paths.
[[noreturn]] void RaiseHResult(HRESULT code);
[[noreturn]] void RaiseOutOfMemory();
