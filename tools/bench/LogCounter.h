// The benchmarks' view of the stand-in help server's log: how many lookups it holds so far.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "framework/OwnedHandle.h"

// Counts the log's lines, reading only what was appended since the last look.
class LogCounter {
 public:
  explicit LogCounter(std::wstring path) : path(std::move(path)) {}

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
      for (DWORD i = 0; i < got; ++i) lines += buffer[i] == '\n';
    }
    return lines;
  }

 private:
  std::wstring path;
  FileHandle file;
  long lines = 0;
};
