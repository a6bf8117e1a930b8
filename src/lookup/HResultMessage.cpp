#include "lookup/HResultMessage.h"

#include <cwchar>

namespace {

LocalText SystemMessage(DWORD code) noexcept {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  LocalText owned(text);
  if (length == 0) owned.reset();
  return owned;
}

}  // namespace

LocalText HResultMessage(HRESULT hr) noexcept {
  LocalText text = SystemMessage(static_cast<DWORD>(hr));
  if (!text && HRESULT_FACILITY(hr) == FACILITY_WIN32) text = SystemMessage(HRESULT_CODE(hr));
  if (text) {
    wchar_t* chars = text.get();
    size_t length = wcslen(chars);
    while (length > 0 &&
           (chars[length - 1] == L'\r' || chars[length - 1] == L'\n' || chars[length - 1] == L' ')) {
      chars[--length] = L'\0';
    }
    if (length > 0) return text;
  }
  constexpr size_t kUnits = 32;
  LocalText fallback(static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, kUnits * sizeof(wchar_t))));
  // USER32's formatter rather than the C library's: std::swprintf would link mingw's own printf
  // engine, floating point included, into the product. The text is at most 22 units of 32.
  if (fallback) wsprintfW(fallback.get(), L"Unknown error 0x%08lX", static_cast<unsigned long>(hr));
  return fallback;
}
