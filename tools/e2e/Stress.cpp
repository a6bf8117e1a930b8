// The reliability suite's load and interference: hand-offs at full speed, lookups through every
// trigger in turn, and other processes that hold the clipboard or the hot key.
#include <cwchar>

#include "../../tests/lookup/ClipboardContents.h"
#include "E2eCommands.h"
#include "framework/OwnedHandle.h"

namespace {

// Once in every this many triggers, the tray menu is opened and its "&Search..." chosen; the
// first time within the first hundred, so that what showing a menu creates once for good is
// there before a leak count's first hundred ends.
constexpr unsigned long MENU_EVERY = 250;
constexpr unsigned long MENU_AT = 50;
constexpr int MENU_ROW_SEARCH = 0;

bool ChooseSearchFromTrayMenu(HWND window) {
  if (!PostMessageW(window, MSG_TRAY_NOTIFY, IDR_TRAY, WM_RBUTTONUP)) return false;
  // A click that comes while the menu is still settling is lost now and then; the menu then
  // stays open, and is clicked again.
  const DWORD processId = WindowProcessId(window);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!ClickMenuRow(processId, MENU_ROW_SEARCH, 5000)) return false;
    if (WaitMenuGone(processId, 2000)) return true;
  }
  return false;
}

}  // namespace

int CommandFlood(const Arguments& args) {
  if (args.size() != 2) return 2;
  const HWND window = WaitForResident(5000);
  if (window == nullptr) return 1;
  const DWORD count = Number(args[0]);
  DWORD delivered = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (SendHandOffText(window, args[1] + std::to_wstring(i))) ++delivered;
  }
  PrintLine(L"delivered", std::to_wstring(delivered));
  return delivered == count ? 0 : 1;
}

int CommandTrigger(const Arguments& args) {
  if (args.size() != 2) return 2;
  const HWND window = WaitForResident(5000);
  if (window == nullptr) return 1;
  const DWORD count = Number(args[0]);
  const std::wstring& prefix = args[1];
  if (!SetClipboardText(nullptr, (prefix + L"Clipboard").c_str())) {
    PrintLine(L"error", L"cannot set the clipboard");
    return 1;
  }
  // Misses are told by kind: a trigger the resident copy did not take, or a menu not clicked.
  DWORD missed[5] = {};
  for (DWORD i = 0; i < count; ++i) {
    if (i % MENU_EVERY == MENU_AT) {
      if (!ChooseSearchFromTrayMenu(window)) ++missed[4];
      continue;
    }
    bool ok = false;
    switch (i % 4) {
      case 0:
        ok = SendHandOffText(window, prefix + std::to_wstring(i));
        break;
      case 1:
        ok = SendWithTimeout(window, WM_HOTKEY, HOTKEY_LOOKUP,
                             MAKELPARAM(HOTKEY_LOOKUP_MODIFIERS, HOTKEY_LOOKUP_KEY));
        break;
      case 2:
        // The tray's left press posts its lookup, as a hand-off does: those run whenever
        // no send is waiting, and the count of lookups is the same in the end.
        ok = SendWithTimeout(window, MSG_TRAY_NOTIFY, IDR_TRAY, WM_LBUTTONDOWN);
        break;
      default:
        ok = SendWithTimeout(window, WM_COMMAND, ID_TRAY_SEARCH, 0);
        break;
    }
    if (!ok) ++missed[i % 4];
  }
  DWORD total = 0;
  const wchar_t* kinds[] = {L"hand-off", L"hot key", L"tray press", L"search", L"menu"};
  for (int kind = 0; kind < 5; ++kind) {
    if (missed[kind] != 0) PrintLine(L"missed", std::to_wstring(missed[kind]) + L" " + kinds[kind]);
    total += missed[kind];
  }
  PrintLine(L"triggered", std::to_wstring(count - total));
  return total == 0 ? 0 : 1;
}

int CommandHoldClipboard(const Arguments& args) {
  if (args.size() != 1) return 2;
  if (!OpenClipboard(nullptr)) {
    PrintLine(L"error", std::to_wstring(GetLastError()));
    return 1;
  }
  PrintLine(L"ready", L"clipboard");
  Sleep(Number(args[0]));
  CloseClipboard();
  return 0;
}

int CommandTakeHotKey(const Arguments& args) {
  if (args.size() != 1) return 2;
  if (!RegisterHotKey(nullptr, 1, HOTKEY_LOOKUP_MODIFIERS, HOTKEY_LOOKUP_KEY)) {
    PrintLine(L"error", std::to_wstring(GetLastError()));
    return 1;
  }
  PrintLine(L"ready", L"hotkey");
  const ULONGLONG end = GetTickCount64() + Number(args[0]);
  unsigned presses = 0;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_HOTKEY) PrintLine(L"hotkey", std::to_wstring(++presses));
    }
  }
  UnregisterHotKey(nullptr, 1);
  return 0;
}
