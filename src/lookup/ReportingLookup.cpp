#include "lookup/ReportingLookup.h"

#include <cwchar>

#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

#include "lookup/ClipboardLookup.h"
#include "lookup/ComError.h"
#include "lookup/KeywordLookup.h"

namespace {

// A clipboard text can be megabytes long; the box shows its start.
constexpr size_t kShownKeywordUnits = 200;

// Builds the text in a fixed buffer, so that reporting cannot itself fail for lack of memory;
// StringCch* cut what does not fit and always terminate.
void ShowFailure(HWND owner, const wchar_t* opening, const wchar_t* keyword, const wchar_t* error) noexcept {
  wchar_t text[1024];
  StringCchCopyW(text, ARRAYSIZE(text), opening);
  if (keyword != nullptr) {
    StringCchCatW(text, ARRAYSIZE(text), L" \"");
    StringCchCatNW(text, ARRAYSIZE(text), keyword, kShownKeywordUnits);
    if (wcsnlen(keyword, kShownKeywordUnits + 1) > kShownKeywordUnits)
      StringCchCatW(text, ARRAYSIZE(text), L"...");
    StringCchCatW(text, ARRAYSIZE(text), L"\"");
  }
  StringCchCatW(text, ARRAYSIZE(text), L".\n\n");
  StringCchCatW(text, ARRAYSIZE(text), error);
  MessageBoxW(owner, text, L"Lexidart", MB_OK | MB_ICONERROR);
}

}  // namespace

HRESULT LookUpKeywordReporting(HWND owner, const wchar_t* keyword) noexcept {
  try {
    LookUpKeyword(owner, keyword);
    return S_OK;
  } catch (const lexidart::_com_error& error) {
    const lexidart::OwnedBstr description = error.Description();
    ShowFailure(owner, L"Lexidart could not look up", keyword,
                description ? description.get() : error.ErrorMessage());
    return error.Error();
  }
}

HRESULT LookUpClipboardReporting(HWND owner, TextManager& manager) noexcept {
  SharedText text(manager);
  try {
    if (!ReadClipboardText(owner, text)) return S_FALSE;
  } catch (const HResultError& error) {
    const LocalText message = HResultMessage(error.Code());
    ShowFailure(owner, L"Lexidart could not copy the clipboard text", nullptr,
                message ? message.get() : L"Unknown error");
    return error.Code();
  }
  return LookUpKeywordReporting(owner, text.Chars());
}
