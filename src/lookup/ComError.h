// lexidart::_com_error: the exception that a failed help-system call raises. It carries the
// call's HRESULT and the error information that the failing object left for it, or none, and
// keeps the text describing the HRESULT once someone has asked for it. Thrown by value, so it
// can be copied; copies share the error information. The name keeps to the platform's habit for
// this type, inside a namespace because a leading underscore is reserved at global scope.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include <utility>

#include "framework/OwnedHandle.h"
#include "lookup/HResultMessage.h"
#include "lookup/OleAutomation.h"

namespace lexidart {

using OwnedBstr = OwnedHandle<NullIsInvalid<BSTR, FreeBstrAtRunTime>>;

class _com_error {
 public:
  _com_error(HRESULT hr, ComPtr<IErrorInfo> info) noexcept : hr(hr), info(std::move(info)) {}
  _com_error(const _com_error& other) noexcept;
  _com_error& operator=(const _com_error&) = delete;
  virtual ~_com_error() = default;

  HRESULT Error() const noexcept { return hr; }
  // Borrowed; null when the call left no error information.
  IErrorInfo* ErrorInfo() const noexcept { return info.get(); }
  // The error information's description; null when there is none or it is empty.
  OwnedBstr Description() const noexcept;
  // HResultMessage of the code, made on first use and kept until the object goes.
  const wchar_t* ErrorMessage() const noexcept;

 private:
  HRESULT hr;
  ComPtr<IErrorInfo> info;
  mutable LocalText messageText;
};

}  // namespace lexidart
