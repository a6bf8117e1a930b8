// Escaping, formatting and appending of the stand-in help server's lookup log lines.
#include "KeywordLog.h"

#include "framework/OwnedHandle.h"

#include <cstdio>

namespace {

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendHex(std::wstring& out, const wchar_t* prefix, unsigned value, int digits) {
  static const wchar_t hex[] = L"0123456789ABCDEF";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xF];
}

}  // namespace

std::wstring EscapeKeyword(const wchar_t* keyword) {
  std::wstring out;
  for (const wchar_t* p = keyword; *p; ++p) {
    const wchar_t c = *p;
    switch (c) {
      case L'\\':
        out += L"\\\\";
        continue;
      case L'\r':
        out += L"\\r";
        continue;
      case L'\n':
        out += L"\\n";
        continue;
      case L'\t':
        out += L"\\t";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      AppendHex(out, L"\\x", c, 2);
    } else if (IsHighSurrogate(c) && IsLowSurrogate(p[1])) {
      out += c;
      out += *++p;
    } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || IsHighSurrogate(c) ||
               IsLowSurrogate(c)) {
      // Some readers break lines at NEL and the Unicode separators; UTF-8 has no form for half a
      // pair: keep the value readable instead of losing it.
      AppendHex(out, L"\\u", c, 4);
    } else {
      out += c;
    }
  }
  return out;
}

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

std::string FormatLogLine(const LogEntry& entry) {
  const SYSTEMTIME& t = entry.time;
  char head[200];
  std::snprintf(head, sizeof head,
                "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ pid=%lu arch=%s flags=0x%08lX reserved=0x%08lX "
                "hr=0x%08lX %s keyword=",
                t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds,
                static_cast<unsigned long>(entry.processId), sizeof(void*) == 8 ? "x64" : "x86",
                static_cast<unsigned long>(entry.flags), static_cast<unsigned long>(entry.reserved),
                static_cast<unsigned long>(entry.result), FAILED(entry.result) ? "FAILED" : "ok");
  std::string line = head;
  if (entry.keyword)
    line += '"' + ToUtf8(EscapeKeyword(entry.keyword)) + '"';
  else
    line += "null";
  line += '\n';
  return line;
}

bool AppendLogLine(const wchar_t* path, const std::string& line) {
  // Windows makes each write of an append-only handle land at the end of the file, whatever
  // other processes wrote meanwhile. Wine instead looks up the end and then writes there, so
  // two processes can write the same place: a lock on one byte far past any real end makes the
  // writers take turns. The lock needs read or write access, hence FILE_READ_DATA.
  HANDLE raw = CreateFileW(path, FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  FileHandle file(raw);
  if (!file) return false;
  OVERLAPPED turn{};
  turn.OffsetHigh = 0x7FFFFFFF;
  const bool locked = LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn) != FALSE;
  DWORD written = 0;
  const bool ok = WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                  written == line.size();
  if (locked) UnlockFileEx(file.get(), 0, 1, 0, &turn);
  return ok;
}
