/*
 * Loads the hook module from the driver's own directory and installs its QueueMarkHook as a
 * WH_GETMESSAGE hook on the resident window's thread, next to an auto-reset event named for this
 * process. Drain posts the first mark, and it waits on that event, which the hook sets.
 */
#include "QueueMark.h"

#include <cwchar>

ModuleHandle LoadHookModule() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  wchar_t* lastSlash = wcsrchr(path, L'\\');
  // A path with no backslash gives an empty handle, so Ready() stays false.
  if (lastSlash == nullptr) return ModuleHandle();
  *lastSlash = L'\0';
  lstrcatW(path, L"\\lexidart_usage_hook.dll");
  return ModuleHandle(LoadLibraryW(path));
}

QueueMark::QueueMark(HWND resident) : resident(resident), module(LoadHookModule()) {
  if (!module) return;
  const auto procedure =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(module.get(), "QueueMarkHook")));
  if (procedure == nullptr) return;
  wchar_t name[64];
  QueueMarkEventName(GetCurrentProcessId(), name);
  // Auto-reset: each wait that succeeds consumes the signal, so every Drain needs a fresh second
  // mark.
  event.reset(CreateEventW(nullptr, FALSE, FALSE, name));
  hook.reset(
      SetWindowsHookExW(WH_GETMESSAGE, procedure, module.get(), GetWindowThreadProcessId(resident, nullptr)));
}

bool QueueMark::Drain(DWORD timeoutMs) {
  if (!Ready()) return false;
  const UINT mark = RegisterWindowMessageW(QUEUE_MARK_MESSAGE);
  // The driver's process id goes as wParam so the hook can open this same event.
  if (!PostMessageW(resident, mark, GetCurrentProcessId(), QUEUE_MARK_FIRST)) return false;
  return WaitForSingleObject(event.get(), timeoutMs) == WAIT_OBJECT_0;
}
