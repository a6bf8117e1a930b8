// Lookups per second through the resident copy against the bare help-system calls, in one run
// against the same stand-in help server. Run by tools/bench/handoff-lookup.sh, which starts the
// resident Lexidart first:
//   bench_handoff_lookup N
// Hand-off: N WM_COPYDATA messages to the resident window, each followed there by its posted
// lookup; the clock stops when the help server's log (LEXIDART_HELP_LOG, shared with the
// resident copy) holds all N lines. Bare: N times create, run, query, KeywordSearch and release
// in this process, logging the same way. Prints both rates and their ratio (goal: 0.9 or
// more). To tell the lookup from the messages around it, it also times hand-offs of an empty
// text, which look nothing up, and, in the resident copy, lookups run by a sent (not posted)
// MSG_RUN_PENDING_LOOKUP less a bare WM_NULL round trip.
#include <windows.h>

#include <objbase.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "BenchClock.h"
#include "app/AppIdentity.h"
#include "framework/OwnedHandle.h"
#include "lookup/HelpSystem.h"

namespace {

constexpr wchar_t kKeyword[] = L"MessageBox";

std::wstring LogPath() {
  wchar_t path[MAX_PATH] = {};
  GetEnvironmentVariableW(L"LEXIDART_HELP_LOG", path, MAX_PATH);
  return path;
}

// Counts the log's lines, reading only what was appended since the last look.
class LogCounter {
 public:
  explicit LogCounter(std::wstring path) : path(std::move(path)) {}

  long Lines() {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file) return lines;
    LARGE_INTEGER at;
    at.QuadPart = offset;
    SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
      offset += got;
      for (DWORD i = 0; i < got; ++i) lines += buffer[i] == '\n';
    }
    return lines;
  }

 private:
  std::wstring path;
  LONGLONG offset = 0;
  long lines = 0;
};

// The calls of one lookup, as Lexidart makes them; false when any of them failed.
bool BareLookup() {
  ComPtr<IUnknown> object;
  if (FAILED(CoCreateInstance(CLSID_HELP_SERVICES, nullptr, CLSCTX_ALL, IID_IUnknown, object.put_void()))) {
    return false;
  }
  ComPtr<IVsHelpSystem> help;
  if (FAILED(OleRun(object.get())) || FAILED(object->QueryInterface(IID_HELP_SYSTEM, help.put_void())) ||
      !help) {
    return false;
  }
  object.reset();
  return SUCCEEDED(help->KeywordSearch(kKeyword, 0, 0));
}

double BareRate(int n) {
  const double start = Now();
  for (int i = 0; i < n; ++i) {
    if (!BareLookup()) return 0;
  }
  return n / (Now() - start);
}

double HandOffRate(HWND resident, int n, LogCounter& log, const wchar_t* keyword) {
  const long before = log.Lines();
  std::wstring payload = keyword;
  COPYDATASTRUCT record = {};
  record.cbData = static_cast<DWORD>((payload.size() + 1) * sizeof(wchar_t));
  record.lpData = payload.data();
  const double start = Now();
  for (int i = 0; i < n; ++i) SendMessageW(resident, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
  if (payload.empty()) return n / (Now() - start);
  // Looked at rarely, so that the watching takes no time the lookups need.
  const double deadline = start + 120;
  while (log.Lines() < before + n) {
    if (Now() > deadline) return 0;
    Sleep(10);
  }
  return n / (Now() - start);
}

// Milliseconds per synchronous send of `message` to the resident window.
double SendMs(HWND resident, int n, UINT message) {
  const double start = Now();
  for (int i = 0; i < n; ++i) SendMessageW(resident, message, 0, 0);
  return (Now() - start) * 1000 / n;
}

struct Rates {
  double bare = 0;
  double handOff = 0;
};

// Best of three rounds, each side in turn, since the machine's other work only ever slows a
// run down.
bool Measure(HWND resident, int n, LogCounter& log, Rates& best) {
  for (int round = 0; round < 3; ++round) {
    const double bare = BareRate(n);
    const double handOff = HandOffRate(resident, n, log, kKeyword);
    if (bare == 0 || handOff == 0) return false;
    best.bare = std::max(best.bare, bare);
    best.handOff = std::max(best.handOff, handOff);
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int n = argc > 1 ? _wtoi(argv[1]) : 1000;
  const std::wstring path = LogPath();
  const HWND resident = FindWindowW(INSTANCE_NAME, nullptr);
  if (n <= 0 || path.empty() || resident == nullptr) {
    std::fputs("usage: bench_handoff_lookup N, with LEXIDART_HELP_LOG set and Lexidart resident\n", stderr);
    return 2;
  }
  LogCounter log(path);
  CoInitialize(nullptr);
  // One of each first, so that neither side pays for loading the server's DLL.
  BareLookup();
  HandOffRate(resident, 1, log, kKeyword);
  Rates best;
  const bool measured = Measure(resident, n, log, best);
  const double messagesOnly = HandOffRate(resident, n, log, L"");
  // The pending text is the keyword again, from the hand-offs above it.
  HandOffRate(resident, 1, log, kKeyword);
  const double residentLookupMs = SendMs(resident, n, MSG_RUN_PENDING_LOOKUP) - SendMs(resident, n, WM_NULL);
  CoUninitialize();
  if (!measured) {
    std::fputs("a lookup failed or did not arrive\n", stderr);
    return 1;
  }
  std::printf("lookups=%d\nbare_per_s=%.0f\nhandoff_per_s=%.0f\nratio=%.2f\n", n, best.bare, best.handOff,
              best.handOff / best.bare);
  std::printf("empty_handoff_per_s=%.0f\nbare_lookup_ms=%.3f\nresident_lookup_ms=%.3f\n", messagesOnly,
              1000 / best.bare, residentLookupMs);
  return 0;
}
