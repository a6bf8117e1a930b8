// Lexidart against the floor program (floor/floor.c) on every user path, in one run against the
// same stand-in help server. Run by tools/bench/against-floor.sh, which registers the stand-in:
//   bench_against_floor ROUNDS LEXIDART.exe FLOOR.exe FLOOR_REQUIRED.exe LEXIDART_E2E.exe
//   bench_against_floor --launches ROUNDS PROGRAM.exe PROGRAM.exe [PROGRAM.exe...]
// The floor comes in two builds: the plain one skips the calls that every implementation must
// make (the common controls, the main window's resources, the tray tip's own call, the pump's
// idle peek, the manifest), the required one makes them, so that Lexidart's figure over the
// first mixes their cost with Lexidart's own, and over the second holds Lexidart's own only. Each
// key is printed against both, the second with the suffix "@required".
// Each round runs the same work on every program, in an order that changes from round to round
// (Order), so that the machine's drift falls on all; every figure is the median over the rounds,
// and each ratio the median of the rounds' own ratios; within a round, each timing is the best
// of three. The launches (the cold start, the second copy) alternate one by one instead: each of
// ten tries a round gives every program in turn a cold start, a second copy against it and its
// exit (LaunchRound), each launch after a pause (kSettleMs), so that the programs of one try meet
// the same moment of the machine and none meets another's wake. Their figures are the medians of
// every launch, their ratios the medians of every try's own ratio, and the least and greatest of
// the rounds' medians of those are printed too ("spread:KEY min=.. max=.."). The best of a
// round's ten launches would be the one that met the machine's quietest moment, which falls to
// one program or another by chance: copies of one program read 0.71 to 1.18 against each other
// by round that way.
// After every exit, the tooltip that Wine's notification area keeps of the icon is closed
// (CloseTrayTooltips), which would otherwise slow every later launch.
// A lookup counts once the help server's log (LEXIDART_HELP_LOG) holds its line, which must be
// the resident process's and name the whole text handed over (double quotes dropped) or put on
// the clipboard: a lookup cut short, or made by another process, ends the run. Per program
// and round (N 1000, K 500):
//   cold start    launch with a name until its lookup is logged;
//   memory        private bytes (lexidart_e2e usage) once 100 lookups are done;
//   hand-offs     N WM_COPYDATA messages until N lookups are logged, as a rate;
//   hot key, tray WM_HOTKEY 1000 and the tray callback's WM_LBUTTONDOWN, posted K times with
//                 the clipboard holding a name, until K lookups are logged, per lookup: bursts,
//                 since a single lookup is shorter than the log can be watched for;
//   second copy   launch with a name while resident, until the resident's lookup is logged;
//   growth        a hand-off of 256 Ki and of 512 Ki units (letters; every other unit a
//                 double quote; repeated for 50 ms, per hand-off) and a clipboard lookup of 8
//                 and 16 MiB;
// then command 1001, and the program must end with exit code 0 (after each cold start too). A lost
// lookup or a failed launch ends the run with exit code 1 and no figures.
// --launches measures the cold start and the second copy only, of any programs that answer to
// Lexidart's names (scratch builds of it, the floors), and prints each one's median launches and
// its ratios to the first program's (as above, with the spread): put the baseline first.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../tests/lookup/ClipboardContents.h"
#include "../e2e/TrayTooltips.h"
#include "BenchClock.h"
#include "LaunchStats.h"
#include "LogCounter.h"
#include "app/AppIdentity.h"
#include "framework/OwnedHandle.h"
#include "res/ResourceIds.h"

namespace {

constexpr wchar_t kName[] = L"MessageBox";
constexpr int kHandOffs = 1000;
constexpr int kBurst = 500;
// Each timing is taken this often in a round, and the best kept: the machine's other work only
// ever slows a run down. A launch, where Wine starts a process, varies the most, so it is tried
// more often.
constexpr int kTries = 3;
constexpr int kLaunchTries = 10;
// A program's exit, and its start, go on in Wine and in the notification area after the process
// has ended or looked up its name; a launch in that wake measured 140 ms where it takes 60 ms
// after a pause, and the second copy scattered between 22 and 100 ms. Each launch waits this
// long after the one before, as a user's launch would.
constexpr DWORD kSettleMs = 300;
constexpr double kLargeSeconds = 0.05;
constexpr double kPatienceS = 120;

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Seconds until the log holds `count` more lines than `before`.
double WaitLogged(LogCounter& log, long before, long count, double start, const char* what) {
  const double deadline = start + kPatienceS;
  while (log.Lines() < before + count) {
    if (Now() > deadline) throw Fault(std::string("lost lookups: ") + what);
    Sleep(1);
  }
  if (!log.Stray().empty()) throw Fault(std::string("not the lookup awaited: ") + what + ": " + log.Stray());
  return Now() - start;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow(text.size() * 3, '\0');
  narrow.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                                    static_cast<int>(narrow.size()), nullptr, nullptr));
  return narrow;
}

KernelHandle Launch(const std::wstring& program, const std::wstring& arguments, HANDLE output = nullptr) {
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (output != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
  }
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output != nullptr, 0, nullptr, nullptr,
                      &startup, &process)) {
    throw Fault("cannot start " + Narrow(program));
  }
  CloseHandle(process.hThread);
  return KernelHandle(process.hProcess);
}

DWORD WaitExit(const KernelHandle& process) {
  if (WaitForSingleObject(process.get(), static_cast<DWORD>(kPatienceS * 1000)) != WAIT_OBJECT_0) {
    throw Fault("a process did not end");
  }
  DWORD code = 1;
  GetExitCodeProcess(process.get(), &code);
  return code;
}

// The resident copy's private bytes in KiB, as `lexidart_e2e usage` counts them.
double PrivateKiB(const std::wstring& driver) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw Fault("no pipe");
  KernelHandle reader(readEnd);
  KernelHandle process;
  {
    KernelHandle writer(writeEnd);
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
    process = Launch(driver, L"usage", writer.get());
  }
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reader.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  const size_t at = text.find("\nprivate=");
  if (WaitExit(process) != 0 || at == std::string::npos) throw Fault("lexidart_e2e usage failed");
  return std::strtod(text.c_str() + at + 9, nullptr) / 1024;
}

HWND Resident() {
  const HWND window = FindWindowW(INSTANCE_NAME, nullptr);
  if (window == nullptr) throw Fault("no resident window");
  return window;
}

// Seconds per hand-off of `text`: at least `times` of them, and more until `minimum` seconds
// have passed, so that the watching of the log (a millisecond or so) is small beside them.
double HandOff(LogCounter& log, const std::wstring& text, int times, double minimum = 0) {
  COPYDATASTRUCT record = {};
  record.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  record.lpData = const_cast<wchar_t*>(text.c_str());
  const HWND window = Resident();
  const long before = log.Lines();
  std::wstring keyword = text;
  keyword.erase(std::remove(keyword.begin(), keyword.end(), L'"'), keyword.end());
  log.ExpectKeyword(keyword);
  const double start = Now();
  int sent = 0;
  for (; sent < times || Now() - start < minimum; ++sent) {
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
  }
  return WaitLogged(log, before, sent, start, "hand-off") / sent;
}

double PostedLookups(LogCounter& log, UINT message, WPARAM wParam, LPARAM lParam, int times) {
  const HWND window = Resident();
  const long before = log.Lines();
  const double start = Now();
  for (int i = 0; i < times; ++i) PostMessageW(window, message, wParam, lParam);
  return WaitLogged(log, before, times, start, "posted lookup");
}

double HotKeys(LogCounter& log, int times) {
  return PostedLookups(log, WM_HOTKEY, HOTKEY_LOOKUP, MAKELPARAM(HOTKEY_LOOKUP_MODIFIERS, HOTKEY_LOOKUP_KEY),
                       times);
}

// Every clipboard lookup after it names `text`.
void PutOnClipboard(LogCounter& log, const std::wstring& text) {
  if (!SetClipboardText(nullptr, text.c_str())) throw Fault("cannot set the clipboard");
  log.ExpectKeyword(text);
}

std::wstring Pattern(const wchar_t* unit, size_t units) {
  std::wstring text;
  text.reserve(units);
  while (text.size() < units) text += unit;
  text.resize(units);
  return text;
}

// Seconds, the best of `tries` runs of `once`.
template <typename Once>
double Best(Once once, int tries = kTries) {
  double best = once();
  for (int i = 1; i < tries; ++i) best = std::min(best, once());
  return best;
}

// Seconds from launching a second copy with a name until the resident copy has looked it up.
double SecondCopy(const std::wstring& program, LogCounter& log) {
  const long before = log.Lines();
  log.ExpectKeyword(kName);
  const double start = Now();
  KernelHandle copy = Launch(program, kName);
  const double seconds = WaitLogged(log, before, 1, start, "second copy");
  if (WaitExit(copy) != 0) throw Fault("a second copy failed");
  return seconds;
}

// Seconds from launching the resident copy with a name until its lookup is logged; `resident`
// then holds it.
double ColdStart(const std::wstring& program, LogCounter& log, KernelHandle& resident) {
  const long before = log.Lines();
  const double start = Now();
  resident = Launch(program, kName);
  log.ExpectProcess(GetProcessId(resident.get()));
  log.ExpectKeyword(kName);
  return WaitLogged(log, before, 1, start, "cold start");
}

void Exit(const KernelHandle& resident) {
  PostMessageW(Resident(), WM_COMMAND, ID_TRAY_EXIT, 0);
  if (WaitExit(resident) != 0) throw Fault("the resident copy did not exit cleanly");
  CloseTrayTooltips();
}

using Sample = std::map<std::string, double>;

// Every launch of one program in milliseconds, key by key, in the order taken: the same index is
// the same try of the same round for every program.
using Launches = std::map<std::string, std::vector<double>>;

// kLaunchTries cold starts and second copies of each program, alternating launch by launch in
// `order`, added to `launches`.
void LaunchRound(const std::vector<std::wstring>& programs, const std::vector<size_t>& order, LogCounter& log,
                 KernelHandle& resident, std::vector<Launches>& launches) {
  for (int tryIndex = 0; tryIndex < kLaunchTries; ++tryIndex) {
    for (const size_t p : order) {
      Sleep(kSettleMs);
      launches[p]["cold_start_ms"].push_back(ColdStart(programs[p], log, resident) * 1000);
      Sleep(kSettleMs);
      launches[p]["second_copy_ms"].push_back(SecondCopy(programs[p], log) * 1000);
      Exit(resident);
    }
  }
}

// Every path but the launches, added to `s`.
void RunOne(const std::wstring& program, const std::wstring& driver, LogCounter& log, KernelHandle& resident,
            Sample& s) {
  ColdStart(program, log, resident);
  HandOff(log, kName, 99);
  s["private_kib"] = PrivateKiB(driver);
  s["handoff_per_s"] = 1 / Best([&] { return HandOff(log, kName, kHandOffs); });
  PutOnClipboard(log, kName);
  s["hotkey_ms"] = Best([&] { return HotKeys(log, kBurst); }) * 1000 / kBurst;
  s["tray_ms"] = Best([&] { return PostedLookups(log, MSG_TRAY_NOTIFY, IDR_TRAY, WM_LBUTTONDOWN, kBurst); }) *
                 1000 / kBurst;
  for (const size_t kUnits : {256u << 10, 512u << 10}) {
    const std::string size = std::to_string(kUnits >> 10) + "ki";
    const std::wstring letters = Pattern(L"abcdefghijklmnopqrstuvwxyz", kUnits);
    const std::wstring quotes = Pattern(L"a\"", kUnits);
    s["letters_" + size + "_ms"] = Best([&] { return HandOff(log, letters, 1, kLargeSeconds); }) * 1000;
    s["quotes_" + size + "_ms"] = Best([&] { return HandOff(log, quotes, 1, kLargeSeconds); }) * 1000;
  }
  for (const size_t kMiB : {8u, 16u}) {
    PutOnClipboard(log, Pattern(L"abcdefghijklmnopqrstuvwxyz", (kMiB << 20) / sizeof(wchar_t) - 1));
    s["clipboard_" + std::to_string(kMiB) + "mib_ms"] = Best([&] { return HotKeys(log, 1); }) * 1000;
  }
  Exit(resident);
}

// The median of the rounds' own ratios of a to b.
double MedianRatio(const std::vector<Sample>& a, const std::vector<Sample>& b, const std::string& keyA,
                   const std::string& keyB) {
  std::vector<double> ratios;
  ratios.reserve(a.size());
  for (size_t i = 0; i < a.size(); ++i) ratios.push_back(a[i].at(keyA) / b[i].at(keyB));
  return Median(ratios);
}

double MedianOf(const std::vector<Sample>& samples, const std::string& key) {
  std::vector<double> values;
  values.reserve(samples.size());
  for (const Sample& s : samples) values.push_back(s.at(key));
  return Median(values);
}

const char* const kLaunchKeys[] = {"cold_start_ms", "second_copy_ms"};

// Every key against one floor, named KEY`suffix`.
void Print(const std::vector<Sample>& lexidart, const std::vector<Sample>& floor,
           const Launches& lexidartLaunches, const Launches& floorLaunches, const std::string& suffix) {
  for (const auto& entry : lexidart.front()) {
    const std::string& key = entry.first;
    const std::string name = key + suffix;
    const double a = MedianOf(lexidart, key);
    const double b = MedianOf(floor, key);
    if (key == "private_kib") {
      std::printf("%s lexidart=%.1f floor=%.1f difference=%.1f\n", name.c_str(), a, b, a - b);
    } else {
      std::printf("%s lexidart=%.3f floor=%.3f ratio=%.3f\n", name.c_str(), a, b,
                  MedianRatio(lexidart, floor, key, key));
    }
  }
  const char* growth[][3] = {{"growth_letters", "letters_512ki_ms", "letters_256ki_ms"},
                             {"growth_quotes", "quotes_512ki_ms", "quotes_256ki_ms"},
                             {"growth_clipboard", "clipboard_16mib_ms", "clipboard_8mib_ms"}};
  for (const auto& row : growth) {
    std::printf("%s%s lexidart=%.3f floor=%.3f\n", row[0], suffix.c_str(),
                MedianRatio(lexidart, lexidart, row[1], row[2]), MedianRatio(floor, floor, row[1], row[2]));
  }
  for (const char* key : kLaunchKeys) {
    const std::vector<double>& a = lexidartLaunches.at(key);
    const std::vector<double>& b = floorLaunches.at(key);
    const LaunchRatio ratio = CompareLaunches(a, b, kLaunchTries);
    std::printf("%s%s lexidart=%.3f floor=%.3f ratio=%.3f\n", key, suffix.c_str(), Median(a), Median(b),
                ratio.median);
    std::printf("spread:%s%s min=%.3f max=%.3f\n", key, suffix.c_str(), ratio.least, ratio.greatest);
  }
}

// Lexidart, the plain floor and the required floor, every path.
void RunAll(int rounds, wchar_t** programs, const std::wstring& driver, LogCounter& log,
            KernelHandle& resident) {
  const std::vector<std::wstring> names(programs, programs + 3);
  std::vector<std::vector<Sample>> samples(3);
  std::vector<Launches> launches(3);
  for (int round = 0; round < rounds; ++round) {
    const std::vector<size_t> order = Order(3, round);
    LaunchRound(names, order, log, resident, launches);
    for (const size_t p : order) RunOne(names[p], driver, log, resident, samples[p].emplace_back());
    std::fprintf(stderr, "round %d done\n", round + 1);
  }
  std::printf("rounds=%d\n", rounds);
  Print(samples[0], samples[1], launches[0], launches[1], "");
  Print(samples[0], samples[2], launches[0], launches[2], "@required");
}

// The cold start and the second copy of each program; program 1 is the others' baseline.
void RunLaunches(int rounds, const std::vector<std::wstring>& programs, LogCounter& log,
                 KernelHandle& resident) {
  std::vector<Launches> launches(programs.size());
  for (int round = 0; round < rounds; ++round) {
    LaunchRound(programs, Order(programs.size(), round), log, resident, launches);
    std::fprintf(stderr, "round %d done\n", round + 1);
  }
  std::printf("rounds=%d\n", rounds);
  for (size_t p = 0; p < programs.size(); ++p) {
    std::printf("program %u %s\n", static_cast<unsigned>(p + 1), Narrow(programs[p]).c_str());
  }
  for (const char* key : kLaunchKeys) {
    for (size_t p = 0; p < programs.size(); ++p) {
      std::printf("%s %u median=%.3f", key, static_cast<unsigned>(p + 1), Median(launches[p].at(key)));
      if (p > 0) {
        const LaunchRatio ratio = CompareLaunches(launches[p].at(key), launches[0].at(key), kLaunchTries);
        std::printf(" ratio=%.3f ratio_min=%.3f ratio_max=%.3f", ratio.median, ratio.least, ratio.greatest);
      }
      std::printf("\n");
    }
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool launches = argc > 1 && std::wcscmp(argv[1], L"--launches") == 0;
  const int rounds = argc > 2 ? _wtoi(argv[launches ? 2 : 1]) : 0;
  wchar_t path[MAX_PATH] = {};
  GetEnvironmentVariableW(L"LEXIDART_HELP_LOG", path, MAX_PATH);
  if (rounds <= 0 || path[0] == 0 || (launches ? argc < 5 : argc != 6)) {
    std::fputs(
        "usage: bench_against_floor ROUNDS LEXIDART.exe FLOOR.exe FLOOR_REQUIRED.exe LEXIDART_E2E.exe\n"
        "       bench_against_floor --launches ROUNDS PROGRAM.exe PROGRAM.exe [PROGRAM.exe...]\n"
        "with LEXIDART_HELP_LOG set\n",
        stderr);
    return 2;
  }
  LogCounter log(path);
  KernelHandle resident;
  try {
    if (launches) {
      RunLaunches(rounds, std::vector<std::wstring>(argv + 3, argv + argc), log, resident);
    } else {
      RunAll(rounds, argv + 2, argv[5], log, resident);
    }
  } catch (const Fault& fault) {
    // A resident copy left running would hold the output pipe open, and the script would wait
    // for it for ever.
    if (resident) TerminateProcess(resident.get(), 1);
    std::printf("fault: %s\n", fault.what());
    return 1;
  }
  return 0;
}
