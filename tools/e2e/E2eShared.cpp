#include <cstdio>

#include "E2eCommands.h"
#include "KeywordLog.h"

HWND WaitForResident(DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    const HWND window = FindWindowW(RESIDENT_CLASS, nullptr);
    if (window != nullptr || GetTickCount64() > end) return window;
    Sleep(20);
  }
}

DWORD WindowProcessId(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

void PrintLine(const std::wstring& key, const std::wstring& value) {
  // Escaped as the stand-in's log writes keywords, so that the tests compare like with like.
  const std::string bytes = ToUtf8(key + L"=" + EscapeKeyword(value.c_str()) + L"\n");
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}
