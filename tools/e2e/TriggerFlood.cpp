// trigger-flood: one kind of trigger, many times back to back, as a held key, an impatient user
// or a script would give them, while the resident copy's lookups nest in its message boxes or in
// a help server that dispatches messages.
#include "E2eCommands.h"
#include "QueueMark.h"

namespace {

constexpr DWORD DRAIN_TIMEOUT_MS = 120000;

bool Deliver(HWND window, const std::wstring& kind, const std::wstring& text) {
  if (kind == L"hotkey") {
    return PostMessageW(window, WM_HOTKEY, HOTKEY_LOOKUP,
                        MAKELPARAM(HOTKEY_LOOKUP_MODIFIERS, HOTKEY_LOOKUP_KEY));
  }
  if (kind == L"tray") return PostMessageW(window, MSG_TRAY_NOTIFY, IDR_TRAY, WM_LBUTTONDOWN);
  if (kind == L"search") return PostMessageW(window, WM_COMMAND, ID_TRAY_SEARCH, 0);
  if (kind == L"pending") return PostMessageW(window, MSG_RUN_PENDING_LOOKUP, 0, 0);
  return SendHandOffText(window, text);
}

}  // namespace

// trigger-flood KIND COUNT PREFIX: KIND is hotkey, tray, search, pending (the posted lookup of
// the last hand-off) or handoff (texts PREFIX0, PREFIX1, ...). Counts the resident copy's
// message boxes once its thread has taken every message.
int CommandTriggerFlood(const Arguments& args) {
  if (args.size() != 3) return 2;
  const std::wstring& kind = args[0];
  if (kind != L"hotkey" && kind != L"tray" && kind != L"search" && kind != L"pending" && kind != L"handoff") {
    return 2;
  }
  const HWND window = WaitForResident(5000);
  if (window == nullptr) return 1;
  QueueMark mark(window);
  if (!mark.Ready()) {
    PrintLine(L"error", L"cannot hook the resident thread");
    return 1;
  }
  const DWORD count = Number(args[1]);
  // At full speed, nothing between the triggers: the resident thread falls behind, as it does
  // under a held key, and what waits in its queue is dispatched inside the lookup in progress.
  // Nobody closes a box meanwhile, so the boxes open at the end are the most open at any moment.
  DWORD delivered = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (Deliver(window, kind, args[2] + std::to_wstring(i))) ++delivered;
  }
  const bool drained = mark.Drain(DRAIN_TIMEOUT_MS);
  PrintLine(L"delivered", std::to_wstring(delivered));
  PrintLine(L"boxes", std::to_wstring(CountMessageBoxes(window)));
  if (!drained) PrintLine(L"error", L"the resident thread did not take the marks");
  return drained && delivered == count ? 0 : 1;
}
