// The benchmarks' view of the stand-in help server's log: how many lookups it holds so far, each
// checked to be the one awaited, from the resident process and of the whole keyword.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "framework/OwnedHandle.h"

// Counts the log's lines, reading only what was appended since the last look.
class LogCounter {
 public:
  explicit LogCounter(std::wstring path) : path(std::move(path)) {}

  // Every line from now on must come from this process...
  void ExpectProcess(DWORD processId) { processField = " pid=" + std::to_string(processId) + " "; }
  // ...and name this keyword, which the benchmarks keep to ASCII so that the log writes it as it is.
  void ExpectKeyword(const std::wstring& keyword) {
    keywordField = " keyword=\"" + std::string(keyword.begin(), keyword.end()) + "\"\n";
  }

  long Lines() {
    // Kept open once there: the benchmarks look every millisecond.
    if (!file) {
      file.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    }
    if (!file) return lines;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
      for (const char* at = buffer; at < buffer + got;) {
        const auto* newline = static_cast<const char*>(std::memchr(at, '\n', buffer + got - at));
        line.append(at, newline != nullptr ? newline + 1 : buffer + got);
        if (newline == nullptr) break;
        Check();
        at = newline + 1;
      }
    }
    return lines;
  }

  // The first line that was not a lookup awaited, cut short; empty while each one was.
  const std::string& Stray() const { return stray; }

 private:
  void Check() {
    const bool awaited =
        line.size() >= keywordField.size() && line.find(processField) < line.find('"') &&
        line.compare(line.size() - keywordField.size(), keywordField.size(), keywordField) == 0;
    if (!awaited && stray.empty()) stray = line.substr(0, 200);
    ++lines;
    line.clear();
  }

  std::wstring path;
  FileHandle file;
  long lines = 0;
  std::string line;
  std::string processField;
  std::string keywordField;
  std::string stray;
};
