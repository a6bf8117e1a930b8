// handoff-burst: two hand-offs that both reach the resident copy before it can dispatch the
// lookup that the first one posts. Its GUI thread is suspended while two sender processes queue
// their sends, one after the other; once it runs again it takes the sent messages, in order,
// before anything posted. The senders are processes, not threads: 32-bit Wine under qemu-user
// crashes when threads of one process send messages at the same time.
#include <cwchar>

#include "E2eCommands.h"
#include "framework/OwnedHandle.h"

namespace {

std::wstring Utf16Hex(const std::wstring& text) {
  std::wstring hex;
  for (const wchar_t unit : text + L'\0') {
    wchar_t pair[8];
    std::swprintf(pair, 8, L"%02x%02x", unit & 0xFF, unit >> 8);
    hex += pair;
  }
  return hex;
}

// Starts "copydata" in a process of its own and returns once its send is about to be queued.
KernelHandle StartSender(const std::wstring& text, const wchar_t* signalName) {
  KernelHandle signal(CreateEventW(nullptr, TRUE, FALSE, signalName));
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine =
      L"\"" + std::wstring(self) + L"\" copydata --signal " + signalName + L" " + Utf16Hex(text);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!signal || !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process)) {
    return KernelHandle();
  }
  KernelHandle thread(process.hThread);
  KernelHandle child(process.hProcess);
  const HANDLE waits[] = {signal.get(), child.get()};
  WaitForMultipleObjects(2, waits, FALSE, 30000);
  // The send follows the signal at once; this leaves it ample time to be queued.
  Sleep(300);
  return child;
}

}  // namespace

int CommandHandOffBurst(const Arguments& args) {
  if (args.size() != 2) return 2;
  const HWND window = WaitForResident(5000);
  if (window == nullptr) return 1;
  const DWORD threadId = GetWindowThreadProcessId(window, nullptr);
  KernelHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId));
  if (!thread || SuspendThread(thread.get()) == static_cast<DWORD>(-1)) {
    PrintLine(L"error", L"cannot suspend the resident copy");
    return 1;
  }
  const std::wstring tag = std::to_wstring(GetCurrentProcessId());
  KernelHandle first = StartSender(args[0], (L"lexidart-e2e-first-" + tag).c_str());
  KernelHandle second = StartSender(args[1], (L"lexidart-e2e-second-" + tag).c_str());
  ResumeThread(thread.get());
  if (!first || !second) return 1;
  const HANDLE senders[] = {first.get(), second.get()};
  return WaitForMultipleObjects(2, senders, TRUE, 30000) == WAIT_OBJECT_0 ? 0 : 1;
}
