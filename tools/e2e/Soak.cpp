// soak: a seeded random run of everything a day of use brings the resident copy, in one order
// that the seed alone decides: every trigger, hand-offs of any payload, the About box, the tray
// menu, a re-created taskbar, and a help system that comes and goes, fails or answers slowly.
// After each event the driver waits until the resident thread has taken every message
// (QueueMark.h) and checks that no more message boxes are open than the nest allows. While the
// help system is present and nothing is left over from before, each trigger's lookups are known
// exactly: a hand-off's text, the clipboard's, the last hand-off's again, or nothing. Every
// CHECK_EVERY events the help system comes back, the boxes are closed, and the same process must
// be resident with its window and tray icon, holding the handles, GDI and USER objects of the
// first count and private bytes within PRIVATE_SLACK of it. A failure prints the seed and the
// event's index; the same seed replays the same run.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/lookup/ClipboardContents.h"
#include "E2eCommands.h"
#include "KeywordLog.h"
#include "QueueMark.h"
#include "TrayTooltips.h"
#include "about/AboutDialog.h"
#include "app/LookupNest.h"

namespace {

constexpr int CHECK_EVERY = 500;
constexpr unsigned long long PRIVATE_SLACK = 64ull * 1024;
constexpr DWORD DRAIN_TIMEOUT_MS = 60000;
constexpr DWORD WINDOW_TIMEOUT_MS = 10000;
constexpr DWORD MEGA_UNITS = 512 * 1024;

// splitmix64: the same numbers for a seed on every machine and compiler.
class Random {
 public:
  explicit Random(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  DWORD Below(DWORD n) { return static_cast<DWORD>(Next() % n); }

 private:
  uint64_t state;
};

enum class Help { Present, Absent, Failing, Slow };
const char* const HELP_WORDS[] = {"present", "absent", "failing", "slow"};

// The events and their weights out of 1000.
enum class Event {
  HotKey,
  TrayPress,
  Search,
  RunPending,
  HandOff,
  CloseBox,
  HelpChange,
  Clipboard,
  Taskbar,
  About,
  Menu
};
struct Weighted {
  Event event;
  DWORD weight;
};
constexpr Weighted EVENTS[] = {
    {Event::HotKey, 120},  {Event::TrayPress, 110}, {Event::Search, 100},    {Event::RunPending, 80},
    {Event::HandOff, 300}, {Event::CloseBox, 180},  {Event::HelpChange, 50}, {Event::Clipboard, 40},
    {Event::Taskbar, 12},  {Event::About, 4},       {Event::Menu, 4},
};

class Soak {
 public:
  Soak(uint64_t seed, std::wstring modeFile, std::wstring logFile)
      : seed(seed), random(seed), modeFile(std::move(modeFile)), logFile(std::move(logFile)) {}

  int Run(DWORD events);

 private:
  bool Fail(const std::wstring& what);
  bool Step(Event event);
  bool Drain();
  bool SetHelp(Help mode);
  bool SetClipboard(const std::wstring& text);
  bool HandOff();
  bool CloseBox();
  bool OpenAndCloseAbout();
  bool OpenAndDismissMenu();
  bool CloseAllBoxes();
  bool Checkpoint();
  std::vector<std::wstring> NewKeywords();
  Event Choose();

  uint64_t seed;
  Random random;
  std::wstring modeFile, logFile;
  HWND resident = nullptr;
  DWORD processId = 0;
  std::unique_ptr<QueueMark> mark;
  Help help = Help::Present;
  std::wstring clipboard, pending;
  unsigned long long logOffset = 0;
  std::string logRest;
  DWORD index = 0;
  bool counted = false;
  UsageFigures first;
  unsigned long lookups = 0, checked = 0, boxesClosed = 0;
};

bool Soak::Fail(const std::wstring& what) {
  PrintLine(L"error",
            what + L" (seed " + std::to_wstring(seed) + L", event " + std::to_wstring(index) + L")");
  return false;
}

Event Soak::Choose() {
  DWORD roll = random.Below(1000);
  for (const Weighted& w : EVENTS) {
    if (roll < w.weight) return w.event;
    roll -= w.weight;
  }
  return Event::HandOff;
}

bool Soak::Drain() {
  if (!mark->Drain(DRAIN_TIMEOUT_MS)) return Fail(L"the resident thread did not take the marks");
  const int boxes = CountMessageBoxes(resident);
  if (boxes > MAX_NESTED_LOOKUPS) return Fail(std::to_wstring(boxes) + L" message boxes open at once");
  return true;
}

bool Soak::SetHelp(Help mode) {
  const FileHandle file(CreateFileW(modeFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, CREATE_ALWAYS, 0, nullptr));
  const char* word = HELP_WORDS[static_cast<int>(mode)];
  DWORD written = 0;
  if (!file || !WriteFile(file.get(), word, static_cast<DWORD>(strlen(word)), &written, nullptr)) {
    return Fail(L"cannot write the help system's mode");
  }
  help = mode;
  return true;
}

bool Soak::SetClipboard(const std::wstring& text) {
  if (!SetClipboardText(nullptr, text.c_str())) return Fail(L"cannot set the clipboard");
  clipboard = text;
  return true;
}

// The log's lines since the last call, as keywords in the log's escaping; each must come from
// the resident copy.
std::vector<std::wstring> Soak::NewKeywords() {
  std::vector<std::wstring> keywords;
  const FileHandle file(CreateFileW(logFile.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  if (!file) return keywords;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(logOffset);
  SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN);
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got != 0) {
    logOffset += got;
    logRest.append(buffer, got);
  }
  size_t start = 0;
  for (size_t end; (end = logRest.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = logRest.substr(start, end - start);
    ++lookups;
    if (line.find(" pid=" + std::to_string(processId) + " ") == std::string::npos) {
      keywords.push_back(L"<a lookup outside the resident copy>");
      continue;
    }
    const size_t key = line.find(" keyword=\"");
    const std::string escaped =
        key == std::string::npos ? line : line.substr(key + 10, line.size() - key - 11);
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, escaped.data(), static_cast<int>(escaped.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, escaped.data(), static_cast<int>(escaped.size()), wide.data(), units);
    keywords.push_back(wide);
  }
  logRest.erase(0, start);
  return keywords;
}

// A payload of one of the shapes other senders use: a name with quotes, an empty text, an odd
// byte count, no NUL at all, or 1 MiB; `pending` becomes what the resident copy must store.
bool Soak::HandOff() {
  std::wstring units;
  DWORD bytes = 0;
  const DWORD shape = random.Below(100);
  if (shape < 2) {
    units.assign(MEGA_UNITS, static_cast<wchar_t>(L'a' + random.Below(26)));
    bytes = MEGA_UNITS * sizeof(wchar_t);
  } else {
    const DWORD length = random.Below(24);
    static const wchar_t alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_ \"";
    for (DWORD i = 0; i < length; ++i) units += alphabet[random.Below(ARRAYSIZE(alphabet) - 1)];
    units += L'\0';
    if (shape < 60) {
      bytes = static_cast<DWORD>(units.size() * sizeof(wchar_t));  // with its NUL
    } else if (shape < 80) {
      bytes = length * sizeof(wchar_t);  // no NUL within cbData
    } else {
      bytes = length * sizeof(wchar_t) + 1;  // an odd count, no NUL within it
    }
  }
  COPYDATASTRUCT record = {};
  record.cbData = bytes;
  record.lpData = units.data();
  if (!SendWithTimeout(resident, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record))) {
    return Fail(L"a hand-off was not taken");
  }
  std::wstring stored(units.c_str(), wcsnlen(units.c_str(), bytes / sizeof(wchar_t)));
  stored.erase(std::remove(stored.begin(), stored.end(), L'"'), stored.end());
  pending = stored;
  return true;
}

bool Soak::CloseBox() {
  for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
       box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
    if (!IsWindowVisible(box) || WindowProcessId(box) != processId || GetDlgItem(box, 0xFFFF) == nullptr)
      continue;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    const ULONGLONG end = GetTickCount64() + WINDOW_TIMEOUT_MS;
    while (IsWindow(box) && IsWindowVisible(box)) {
      if (GetTickCount64() > end) return Fail(L"a message box did not close with OK");
      Sleep(1);
    }
    ++boxesClosed;
    return true;
  }
  return true;
}

bool Soak::OpenAndCloseAbout() {
  PostMessageW(resident, WM_COMMAND, ID_TRAY_ABOUT, 0);
  const ULONGLONG end = GetTickCount64() + WINDOW_TIMEOUT_MS;
  for (;;) {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
      if (!IsWindowVisible(box) || WindowProcessId(box) != processId ||
          GetDlgItem(box, IDC_MAKER_LINK) == nullptr) {
        continue;
      }
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      while (IsWindow(box)) {
        if (GetTickCount64() > end) return Fail(L"the About box did not close");
        Sleep(1);
      }
      return true;
    }
    if (GetTickCount64() > end) return Fail(L"the About box did not open");
    Sleep(1);
  }
}

bool Soak::OpenAndDismissMenu() {
  PostMessageW(resident, MSG_TRAY_NOTIFY, IDR_TRAY, WM_RBUTTONUP);
  if (WaitForProcessWindow(processId, L"#32768", WINDOW_TIMEOUT_MS) == nullptr) {
    return Fail(L"the tray menu did not open");
  }
  // The default window procedure ends the window's menu on WM_CANCELMODE.
  SendWithTimeout(resident, WM_CANCELMODE, 0, 0);
  if (!WaitMenuGone(processId, WINDOW_TIMEOUT_MS)) return Fail(L"the tray menu was not dismissed");
  return true;
}

bool Soak::CloseAllBoxes() {
  for (int round = 0; round < 8 * MAX_NESTED_LOOKUPS; ++round) {
    if (!Drain()) return false;
    if (CountMessageBoxes(resident) == 0) return true;
    if (!CloseBox()) return false;
  }
  return Fail(L"message boxes kept coming with the help system present");
}

bool Soak::Checkpoint() {
  if (!SetHelp(Help::Present) || !CloseAllBoxes()) return false;
  NewKeywords();
  // The main window keeps the last hand-off's text, which may be a megabyte: a small one
  // replaces it, and must be looked up alone.
  const std::wstring name = L"Checkpoint" + std::to_wstring(index);
  if (!SendHandOffText(resident, name)) return Fail(L"the checkpoint's hand-off was not taken");
  pending = name;
  if (!Drain()) return false;
  const std::vector<std::wstring> got = NewKeywords();
  if (got != std::vector<std::wstring>{name})
    return Fail(L"the checkpoint's hand-off was not looked up alone");
  const HWND now = FindWindowW(INSTANCE_NAME, nullptr);
  if (now == nullptr || WindowProcessId(now) != processId) return Fail(L"the resident copy is gone");
  NOTIFYICONDATAW icon = {};
  icon.cbSize = sizeof icon;
  icon.hWnd = resident;
  icon.uID = IDR_TRAY;
  if (!Shell_NotifyIconW(NIM_MODIFY, &icon)) return Fail(L"the tray icon is gone");
  // A count that agrees with the first passes at once; the last lookup may still be closing
  // what it opened, so any other is taken again until two agree.
  const auto same = [](const UsageFigures& a, const UsageFigures& b) {
    return a.handles == b.handles && a.gdi == b.gdi && a.windows == b.windows && a.menus == b.menus &&
           a.icons == b.icons;
  };
  UsageFigures now1, now2;
  if (!MeasureUsage(resident, now2)) return Fail(L"the usage could not be measured");
  for (int i = 0; i < 5 && !(counted && same(now2, first)) && !(i > 0 && same(now2, now1)); ++i) {
    now1 = now2;
    if (!MeasureUsage(resident, now2)) return Fail(L"the usage could not be measured");
  }
  if (!counted) {
    first = now2;
    counted = true;
  }
  const auto report = [](const UsageFigures& u) {
    return std::to_wstring(u.handles) + L" handles, " + std::to_wstring(u.gdi) + L" GDI (" +
           std::to_wstring(u.deviceContexts) + L" device contexts), " + std::to_wstring(u.windows) + L"+" +
           std::to_wstring(u.menus) + L"+" + std::to_wstring(u.icons) + L" USER, " +
           std::to_wstring(u.privateBytes) + L" private bytes";
  };
  PrintLine(L"checkpoint", std::to_wstring(index) + L": " + report(now2) + L"; " + std::to_wstring(lookups) +
                               L" lookups, " + std::to_wstring(checked) + L" checked, " +
                               std::to_wstring(boxesClosed) + L" boxes closed");
  if (!same(now2, first)) {
    return Fail(L"objects changed: " + report(first) + L" at first, " + report(now2) +
                L" now; handles then " + first.handleTypes + L"now " + now2.handleTypes);
  }
  if (now2.privateBytes > first.privateBytes + PRIVATE_SLACK)
    return Fail(L"private bytes grew: " + report(now2));
  return true;
}

bool Soak::Step(Event event) {
  // Only from a settled state is it known what a trigger must look up.
  const bool known = help == Help::Present && CountMessageBoxes(resident) == 0;
  std::vector<std::wstring> wanted;
  switch (event) {
    case Event::HotKey:
      PostMessageW(resident, WM_HOTKEY, HOTKEY_LOOKUP,
                   MAKELPARAM(HOTKEY_LOOKUP_MODIFIERS, HOTKEY_LOOKUP_KEY));
      wanted.push_back(clipboard);
      break;
    case Event::TrayPress:
      PostMessageW(resident, MSG_TRAY_NOTIFY, IDR_TRAY, WM_LBUTTONDOWN);
      wanted.push_back(clipboard);
      break;
    case Event::Search:
      PostMessageW(resident, WM_COMMAND, ID_TRAY_SEARCH, 0);
      wanted.push_back(clipboard);
      break;
    case Event::RunPending:
      PostMessageW(resident, MSG_RUN_PENDING_LOOKUP, 0, 0);
      if (!pending.empty()) wanted.push_back(pending);
      break;
    case Event::HandOff:
      if (!HandOff()) return false;
      if (!pending.empty()) wanted.push_back(pending);
      break;
    case Event::CloseBox:
      if (!CloseBox()) return false;
      break;
    case Event::HelpChange: {
      const DWORD roll = random.Below(10);
      if (!SetHelp(roll < 4   ? Help::Present
                   : roll < 6 ? Help::Absent
                   : roll < 8 ? Help::Failing
                              : Help::Slow)) {
        return false;
      }
      break;
    }
    case Event::Clipboard:
      if (!SetClipboard(L"Soak" + std::to_wstring(random.Below(1000)))) return false;
      break;
    case Event::Taskbar:
      // Lexidart's icon, added again, is given a tooltip of its own.
      CloseTrayTooltips();
      PostMessageW(resident, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
      break;
    case Event::About:
      if (!OpenAndCloseAbout()) return false;
      break;
    case Event::Menu:
      if (!OpenAndDismissMenu()) return false;
      break;
  }
  if (!Drain()) return false;
  std::vector<std::wstring> got = NewKeywords();
  if (!known || help != Help::Present || event == Event::CloseBox) return true;
  for (std::wstring& keyword : wanted) keyword = EscapeKeyword(keyword.c_str());
  if (got != wanted) {
    std::wstring seen;
    for (const std::wstring& keyword : got) seen += L"[" + keyword.substr(0, 60) + L"]";
    std::wstring expected;
    for (const std::wstring& keyword : wanted) expected += L"[" + keyword.substr(0, 60) + L"]";
    return Fail(L"looked up " + seen + L", wanted " + expected);
  }
  checked += static_cast<unsigned long>(got.size());
  return true;
}

int Soak::Run(DWORD events) {
  resident = WaitForResident(WINDOW_TIMEOUT_MS);
  if (resident == nullptr) return Fail(L"no resident copy"), 1;
  processId = WindowProcessId(resident);
  mark = std::make_unique<QueueMark>(resident);
  if (!mark->Ready()) return Fail(L"cannot hook the resident thread"), 1;
  if (!SetHelp(Help::Present) || !SetClipboard(L"SoakClipboard")) return 1;
  NewKeywords();
  // What Wine makes once for good (the boxes' icons, the menu's bitmaps and the like) is there
  // before the first count: every window the soak shows, and a full nest of boxes of either
  // kind with the About box and the menu over them. Its cache of device contexts is fixed by
  // the count itself (UsageHook.cpp).
  if (!Step(Event::HandOff) || !Step(Event::Taskbar)) return 1;
  for (const Help mode : {Help::Absent, Help::Failing}) {
    if (!SetHelp(mode)) return 1;
    for (int i = 0; i < MAX_NESTED_LOOKUPS; ++i) {
      if (!Step(Event::HotKey)) return 1;
    }
    if (!Step(Event::About) || !Step(Event::Menu) || !SetHelp(Help::Present) || !CloseAllBoxes()) return 1;
  }
  if (!Checkpoint()) return 1;
  for (index = 0; index < events; ++index) {
    if (!Step(Choose())) return 1;
    if ((index + 1) % CHECK_EVERY == 0 && !Checkpoint()) return 1;
  }
  PrintLine(L"events", std::to_wstring(events));
  PrintLine(L"lookups", std::to_wstring(lookups));
  PrintLine(L"checked", std::to_wstring(checked));
  PrintLine(L"boxes_closed", std::to_wstring(boxesClosed));
  return 0;
}

}  // namespace

// soak SEED EVENTS MODE-FILE LOG-FILE
int CommandSoak(const Arguments& args) {
  if (args.size() != 4) return 2;
  Soak soak(std::wcstoull(args[0].c_str(), nullptr, 0), args[2], args[3]);
  return soak.Run(Number(args[1]));
}
