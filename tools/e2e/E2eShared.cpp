#include <cstdio>

#include "E2eCommands.h"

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

std::wstring Escape(const std::wstring& text) {
  std::wstring escaped;
  for (const wchar_t unit : text) {
    switch (unit) {
      case L'\\':
        escaped += L"\\\\";
        break;
      case L'\r':
        escaped += L"\\r";
        break;
      case L'\n':
        escaped += L"\\n";
        break;
      case L'\t':
        escaped += L"\\t";
        break;
      default:
        if (unit < 0x20 || unit == 0x7F) {
          wchar_t code[8];
          std::swprintf(code, 8, L"\\x%02X", static_cast<unsigned>(unit));
          escaped += code;
        } else {
          escaped += unit;
        }
    }
  }
  return escaped;
}

void PrintLine(const std::wstring& key, const std::wstring& value) {
  const std::wstring line = key + L"=" + Escape(value) + L"\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size, nullptr,
                      nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}
