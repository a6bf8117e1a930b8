/*
 * Helpers shared by the end-to-end commands: number parsing, waits that poll every 20 ms until a
 * GetTickCount64 deadline for the resident window or a process's visible window of a class, sends
 * bounded by a timeout, and flushed "key=value" output.
 */
#include <cstdio>
#include <cwchar>

#include "E2eCommands.h"
#include "KeywordLog.h"

// Base 0 takes "0x10" as 16 and a leading 0 as octal; text with no digits gives 0.
DWORD Number(const std::wstring& text) { return static_cast<DWORD>(std::wcstoul(text.c_str(), nullptr, 0)); }

HWND WaitForResident(DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    const HWND window = FindWindowW(INSTANCE_NAME, nullptr);
    // The deadline is checked after the lookup, so a timeout of 0 still makes one try.
    if (window != nullptr || GetTickCount64() > end) return window;
    Sleep(20);
  }
}

DWORD WindowProcessId(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId;
}

bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  constexpr DWORD SEND_TIMEOUT_MS = 30000;
  DWORD_PTR answer = 0;
  // The handler's answer is dropped; only whether the send completed is reported.
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, SEND_TIMEOUT_MS, &answer) != 0;
}

bool SendHandOffText(HWND window, const std::wstring& text) {
  COPYDATASTRUCT record = {};
  // The size counts the NUL: "ab" gives (2 + 1) * 2 = 6 bytes.
  record.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  record.lpData = const_cast<wchar_t*>(text.c_str());
  return SendWithTimeout(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
}

namespace {

HWND VisibleProcessWindow(DWORD processId, const wchar_t* className) {
  for (HWND window = FindWindowExW(nullptr, nullptr, className, nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, className, nullptr)) {
    if (IsWindowVisible(window) && WindowProcessId(window) == processId) return window;
  }
  return nullptr;
}

}  // namespace

HWND WaitForProcessWindow(DWORD processId, const wchar_t* className, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    const HWND window = VisibleProcessWindow(processId, className);
    if (window != nullptr || GetTickCount64() > end) return window;
    Sleep(20);
  }
}

void PrintLine(const std::wstring& key, const std::wstring& value) {
  // Escaped as the stand-in's log writes keywords, so that the tests compare like with like.
  const std::string bytes = ToUtf8(key + L"=" + EscapeKeyword(value.c_str()) + L"\n");
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}
