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

// The keyword as the box shows it: control characters, line breaks among them, as blanks, and
// at most kShownKeywordUnits units, cut between code points. True when it was cut.
bool ShownKeyword(const wchar_t* keyword, wchar_t (&shown)[kShownKeywordUnits + 1]) noexcept {
  size_t length = 0;
  for (; length < kShownKeywordUnits && keyword[length] != 0; ++length) {
    const wchar_t unit = keyword[length];
    shown[length] = unit < 0x20 || (unit >= 0x7F && unit < 0xA0) ? L' ' : unit;
  }
  const bool cut = keyword[length] != 0;
  if (cut && IS_HIGH_SURROGATE(keyword[length - 1]) && IS_LOW_SURROGATE(keyword[length])) --length;
  shown[length] = 0;
  return cut;
}

// Builds the text in a fixed buffer, so that reporting cannot itself fail for lack of memory;
// StringCch* cut what does not fit and always terminate.
void ShowFailure(HWND owner, const wchar_t* opening, const wchar_t* keyword, const wchar_t* error) noexcept {
  wchar_t text[1024];
  StringCchCopyW(text, ARRAYSIZE(text), opening);
  if (keyword != nullptr) {
    wchar_t shown[kShownKeywordUnits + 1];
    const bool cut = ShownKeyword(keyword, shown);
    StringCchCatW(text, ARRAYSIZE(text), L" \"");
    StringCchCatW(text, ARRAYSIZE(text), shown);
    if (cut) StringCchCatW(text, ARRAYSIZE(text), L"...");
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
