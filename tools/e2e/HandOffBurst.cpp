// handoff-burst: two hand-offs that both reach the resident copy before it can dispatch the
// lookup that the first one posts. Its GUI thread is suspended while both sends are queued;
// once it runs again it takes the sent messages, in order, before anything posted.
#include <thread>

#include "E2eCommands.h"
#include "framework/OwnedHandle.h"

namespace {

void SendText(HWND window, const std::wstring& text) {
  std::wstring payload = text;
  COPYDATASTRUCT record = {};
  record.cbData = static_cast<DWORD>((payload.size() + 1) * sizeof(wchar_t));
  record.lpData = payload.data();
  SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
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
  std::thread first(SendText, window, args[0]);
  Sleep(300);
  std::thread second(SendText, window, args[1]);
  Sleep(300);
  ResumeThread(thread.get());
  first.join();
  second.join();
  return 0;
}
