// helpclient: drives the help system the way Lexidart's lookup does (create with CLSCTX_ALL as
// IUnknown, OleRun, query IVsHelpSystem, KeywordSearch) and prints what each step returned, so
// that the stand-in help server can be tested from a script.
//
//   helpclient [--flags N] [--count N] [--keyword-file PATH] [--linger MS] [--lookup-windows MS]
//              [KEYWORD]
//
// The keyword file holds the keyword in UTF-8 (no newline is stripped), for texts that a command
// line cannot carry. --linger keeps the process (and so a lookup window that LEXIDART_HELP_SHOW
// opened in it) alive for a while after the last call; --lookup-windows waits up to MS for that
// window and reports the lookup windows of the process. Output, one step per line:
//   create hr=0x........
//   run hr=0x........
//   query hr=0x........ pointer=set|null
//   search hr=0x........                 (once per --count)
//   errorinfo supports=0x........ get=0x........ description=TEXT   (after a failed search)
//   window visible=0|1 topmost=0|1 title=TEXT                       (one per lookup window)
// The first line, "process pid=N", lets a test match the log's pid.
// Exit code 0 when every step succeeded, 1 when one failed, 2 for a usage error.
#include "HelpSystem.h"
#include "KeywordLog.h"
#include "LookupPopup.h"
#include "framework/OwnedHandle.h"

#include <oleauto.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

unsigned long Hex(HRESULT hr) { return static_cast<unsigned long>(hr); }

bool ReadUtf8File(const wchar_t* path, std::wstring& text) {
  HANDLE raw = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  FileHandle file(raw);
  if (!file) return false;
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  text.clear();
  if (bytes.empty()) return true;
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  text.resize(static_cast<size_t>(size));
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return true;
}

// After a failed call, the same questions Lexidart asks before it raises its COM error.
void PrintErrorInfo(IVsHelpSystem* help) {
  ComPtr<ISupportErrorInfo> support;
  HRESULT supports = help->QueryInterface(IID_ISupportErrorInfo, support.put_void());
  if (SUCCEEDED(supports)) supports = support->InterfaceSupportsErrorInfo(IID_IVsHelpSystem);
  ComPtr<IErrorInfo> info;
  const HRESULT got = GetErrorInfo(0, info.put());
  std::string description;
  if (got == S_OK && info) {
    BSTR text = nullptr;
    if (SUCCEEDED(info->GetDescription(&text)) && text) {
      description = ToUtf8(text);
      SysFreeString(text);
    }
  }
  std::printf("errorinfo supports=0x%08lX get=0x%08lX description=%s\n", Hex(supports), Hex(got),
              description.c_str());
}

BOOL CALLBACK CollectLookupWindow(HWND hwnd, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  wchar_t name[64];
  if (process == GetCurrentProcessId() && GetClassNameW(hwnd, name, ARRAYSIZE(name)) &&
      std::wcscmp(name, kLookupPopupClass) == 0)
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> LookupWindows() {
  std::vector<HWND> windows;
  EnumWindows(CollectLookupWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// The window comes up on a thread of its own, some time after the call that asked for it.
void ReportLookupWindows(DWORD waitMs) {
  const ULONGLONG deadline = GetTickCount64() + waitMs;
  while (LookupWindows().empty() && GetTickCount64() < deadline) Sleep(50);
  Sleep(300);  // a later lookup's text may still be on its way to the window
  for (HWND hwnd : LookupWindows()) {
    wchar_t title[512];
    GetWindowTextW(hwnd, title, ARRAYSIZE(title));
    std::printf("window visible=%d topmost=%d title=%s\n", IsWindowVisible(hwnd) ? 1 : 0,
                (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0, ToUtf8(title).c_str());
  }
}

int Usage() {
  std::fputs(
      "usage: helpclient [--flags N] [--count N] [--keyword-file PATH] [--linger MS] [--lookup-windows MS] "
      "[KEYWORD]\n",
      stderr);
  return 2;
}

int Run(int argc, wchar_t** argv) {
  DWORD flags = 0;
  unsigned long count = 1;
  DWORD lingerMs = 0;
  DWORD windowWaitMs = 0;
  bool reportWindows = false;
  std::wstring keyword;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == L"--flags" && hasValue) {
      flags = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 0));
    } else if (arg == L"--count" && hasValue) {
      count = std::wcstoul(argv[++i], nullptr, 0);
    } else if (arg == L"--linger" && hasValue) {
      lingerMs = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 0));
    } else if (arg == L"--lookup-windows" && hasValue) {
      reportWindows = true;
      windowWaitMs = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 0));
    } else if (arg == L"--keyword-file" && hasValue) {
      if (!ReadUtf8File(argv[++i], keyword)) {
        std::fputs("helpclient: cannot read the keyword file\n", stderr);
        return 2;
      }
    } else if (arg.rfind(L"--", 0) == 0) {
      return Usage();
    } else {
      keyword = arg;
    }
  }

  std::printf("process pid=%lu\n", static_cast<unsigned long>(GetCurrentProcessId()));
  ComPtr<IUnknown> unknown;
  HRESULT hr = CoCreateInstance(CLSID_HelpServices, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.put_void());
  std::printf("create hr=0x%08lX\n", Hex(hr));
  if (FAILED(hr)) return 1;
  hr = OleRun(unknown.get());
  std::printf("run hr=0x%08lX\n", Hex(hr));
  if (FAILED(hr)) return 1;
  ComPtr<IVsHelpSystem> help;
  hr = unknown->QueryInterface(IID_IVsHelpSystem, help.put_void());
  unknown.reset();
  std::printf("query hr=0x%08lX pointer=%s\n", Hex(hr), help ? "set" : "null");
  if (FAILED(hr) || !help) return 1;

  int exitCode = 0;
  for (unsigned long n = 0; n < count; ++n) {
    hr = help->KeywordSearch(keyword.c_str(), flags, 0);
    std::printf("search hr=0x%08lX\n", Hex(hr));
    if (FAILED(hr)) {
      PrintErrorInfo(help.get());
      exitCode = 1;
    }
  }
  if (reportWindows) ReportLookupWindows(windowWaitMs);
  std::fflush(stdout);
  Sleep(lingerMs);
  return exitCode;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  const int exitCode = Run(argc, argv);
  CoUninitialize();
  return exitCode;
}
