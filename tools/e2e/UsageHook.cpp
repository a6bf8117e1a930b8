// Loaded by the system into the resident copy when `lexidart_e2e usage` hooks its thread:
// counts the process's GDI and USER objects from inside, where Wine keeps them (GetGuiResources
// answers 0 there). Handles in Wine carry their table index in the low word, and a bare low word
// is accepted, so the tables are walked by it. A USER handle's low word is 0x20 plus twice its
// index, and its lowest bit is ignored: only even values are counted, or each object would be
// counted twice.
#include <optional>

#include "UsageCounts.h"
#include "framework/OwnedHandle.h"

namespace {

constexpr UINT_PTR TABLE_SIZE = 0x10000;
constexpr UINT_PTR FIRST_USER_HANDLE = 0x20;

void CountGdiObjects(LONG& objects, LONG& deviceContexts) {
  objects = deviceContexts = 0;
  for (UINT_PTR index = 1; index < TABLE_SIZE; ++index) {
    const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(index));
    if (type != 0) ++objects;
    if (type == OBJ_DC) ++deviceContexts;
  }
}

LONG CountMenus() {
  LONG count = 0;
  for (UINT_PTR index = FIRST_USER_HANDLE; index < TABLE_SIZE; index += 2) {
    if (IsMenu(reinterpret_cast<HMENU>(index))) ++count;
  }
  return count;
}

LONG CountIcons() {
  LONG count = 0;
  for (UINT_PTR index = FIRST_USER_HANDLE; index < TABLE_SIZE; index += 2) {
    ICONINFO info;
    if (!GetIconInfo(reinterpret_cast<HICON>(index), &info)) continue;
    ++count;
    // The answer's bitmaps are copies made for the caller.
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  }
  return count;
}

struct WindowTally {
  DWORD processId;
  LONG count;
};

BOOL CALLBACK TallyChild(HWND window, LPARAM tally) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  auto* t = reinterpret_cast<WindowTally*>(tally);
  if (owner == t->processId) ++t->count;
  return TRUE;
}

BOOL CALLBACK TallyTopLevel(HWND window, LPARAM tally) {
  TallyChild(window, tally);
  EnumChildWindows(window, TallyChild, tally);
  return TRUE;
}

LONG CountWindows() {
  WindowTally tally{GetCurrentProcessId(), 0};
  EnumWindows(TallyTopLevel, reinterpret_cast<LPARAM>(&tally));
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    TallyTopLevel(window, reinterpret_cast<LPARAM>(&tally));
  }
  return tally.count;
}

// Wine keeps a device context for each window that has taken one, until its cache holds 64;
// when a window goes, its contexts wait for the next window rather than being freed. Left alone,
// the count follows the most windows that ever painted at once, which timing decides. Taking
// more than the cache holds, all at once, in windows of our own, fixes it at that number plus
// the contexts still taken elsewhere, so that a context never given back still shows.
void FillDeviceContextCache() {
  constexpr int kWindows = 96;
  // Declared first, destroyed last: each context goes back before its window.
  OwnedWindow windows[kWindows];
  std::optional<WindowDc> contexts[kWindows];
  for (int i = 0; i < kWindows; ++i) {
    windows[i].reset(
        CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr));
    if (windows[i]) contexts[i].emplace(windows[i].get());
  }
}

void Report(DWORD probeId) {
  wchar_t name[64];
  UsageSectionName(probeId, name);
  const KernelHandle section(OpenFileMappingW(FILE_MAP_WRITE, FALSE, name));
  if (!section) return;
  const MappedView view(MapViewOfFile(section.get(), FILE_MAP_WRITE, 0, 0, sizeof(UsageCounts)));
  if (!view) return;
  auto* counts = static_cast<UsageCounts*>(view.get());
  FillDeviceContextCache();
  CountGdiObjects(counts->gdiObjects, counts->deviceContexts);
  counts->windows = CountWindows();
  counts->menus = CountMenus();
  counts->icons = CountIcons();
  counts->filled = 1;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK UsageHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == RegisterWindowMessageW(USAGE_PROBE_MESSAGE)) {
    Report(static_cast<DWORD>(sent->wParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
