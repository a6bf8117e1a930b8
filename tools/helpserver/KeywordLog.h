// The stand-in help server's lookup log: one UTF-8 line per KeywordSearch call, appended to the
// file that LEXIDART_HELP_LOG names, so that tests of Lexidart can see exactly which keyword each
// process handed over. A line reads
//
//   2026-12-09T06:30:12.345Z pid=1234 arch=x86 flags=0x00000000 reserved=0x00000000 hr=0x00000000 ok
//   keyword="MessageBox"
//
// with "FAILED" in place of "ok" for a failure HRESULT and keyword=null (unquoted) for a null
// pointer. The keyword is the rest of the line between the first `keyword="` and the final `"`;
// quotes inside it are not escaped. Backslash, CR, LF and tab become \\ \r \n \t; other
// characters below U+0020 and U+007F become \xNN; C1 controls, U+2028, U+2029 and unpaired
// surrogates become \uNNNN (hex digits upper case). Everything else is written as UTF-8.
#pragma once

#include <windows.h>

#include <string>

std::wstring EscapeKeyword(const wchar_t* keyword);

struct LogEntry {
  SYSTEMTIME time;  // UTC
  DWORD processId;
  DWORD flags;
  DWORD reserved;
  HRESULT result;
  const wchar_t* keyword;  // may be null
};

// The whole line, newline included, in UTF-8.
std::string FormatLogLine(const LogEntry& entry);

// One WriteFile on an append-only handle, so lines of concurrent processes never interleave.
bool AppendLogLine(const wchar_t* path, const std::string& line);

std::string ToUtf8(const std::wstring& text);
