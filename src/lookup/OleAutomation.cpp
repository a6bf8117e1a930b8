/*
 * Forwards to three oleaut32 functions, found by ordinal or by name through one shared
 * RunTimeLibrary. When an entry point cannot be found, each falls back to a fixed result.
 */
#include "lookup/OleAutomation.h"

#include "framework/RunTimeLibrary.h"

namespace {

RunTimeLibrary automation(L"oleaut32.dll");

constexpr WORD GET_ERROR_INFO_ORDINAL = 200;

}  // namespace

HRESULT GetErrorInfoAtRunTime(ULONG reserved, IErrorInfo** info) noexcept {
  const auto function =
      automation.EntryPoint<HRESULT(WINAPI*)(ULONG, IErrorInfo**)>(MAKEINTRESOURCEA(GET_ERROR_INFO_ORDINAL));
  // Without the function the out pointer is still cleared, so a caller never reads an unset
  // pointer.
  if (function != nullptr) return function(reserved, info);
  *info = nullptr;
  return E_NOTIMPL;
}

void FreeBstrAtRunTime(BSTR text) noexcept {
  const auto function = automation.EntryPoint<void(WINAPI*)(BSTR)>("SysFreeString");
  if (function != nullptr) function(text);
}

UINT BstrLengthAtRunTime(BSTR text) noexcept {
  const auto function = automation.EntryPoint<UINT(WINAPI*)(BSTR)>("SysStringLen");
  return function != nullptr ? function(text) : 0;
}
