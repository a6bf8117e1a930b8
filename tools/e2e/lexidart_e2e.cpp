// lexidart_e2e: what the end-to-end tests cannot do from a shell. Usage:
//   wait-window MS                    the resident window exists (prints pid and window)
//   wait-gone MS                      no resident window any more
//   launch [--wait] COMMAND-LINE      CreateProcessW with this one string, so quotes arrive exactly;
//                                     --wait prints the exit code
//   copydata [--cb N] [--null] [--signal EVENT] [--repeat N] [--tail HEX] HEX
//                                     WM_COPYDATA with these bytes (hex), N times over and the
//                                     tail after them, cbData N if given; sets the named event
//                                     right before sending; prints sent_ms, the time the send took
//   flood COUNT PREFIX                COUNT hand-offs PREFIX0, PREFIX1... sent back to back
//   trigger COUNT PREFIX              COUNT lookups through the triggers in turn: hand-off, hot
//                                     key, tray press, "&Search..." (the clipboard holds
//                                     PREFIX "Clipboard"), and once in 250 the tray menu
//   hold-clipboard MS                 keeps the clipboard open for MS
//   take-hotkey MS                    owns Ctrl+Shift+A for MS, printing each press
//   usage                             the resident copy's handles, private bytes, GDI and USER
//                                     objects
//   trigger-flood KIND COUNT PREFIX   COUNT triggers of one kind back to back (TriggerFlood.cpp);
//                                     prints the message boxes open after them
//   soak SEED EVENTS MODE-FILE LOG-FILE
//                                     a seeded random run of every trigger and interference,
//                                     its invariants checked as it goes (Soak.cpp)
//   handoff-burst TEXT TEXT           two hand-offs queued before the resident copy runs again
//   post MESSAGE WPARAM LPARAM...     posts to the resident window, once per LPARAM
//   exit MS [--menu]                  E&xit, posted or (--menu) clicked in the tray menu; waits
//                                     MS for the resident process to end and prints its exit
//                                     code whole (Wine's own exit status keeps 8 bits of it)
//   has-icon WINDOW                   whether the notification area holds WINDOW's icon
//   clipboard-image MS                the clipboard offers an image and no text within MS
//   clipboard-text MS FILE            prints "ready=clipboard", then waits MS for the clipboard to
//                                     change and offer the file's UTF-8 text ("\n" as "\r\n")
//   drain MS                          the resident thread has taken every message posted to it
//                                     before now (QueueMark.h), within MS
//   taskbar-created                   broadcasts the shell's "TaskbarCreated"
//   fake-resident MS [--delay MS] [--count N] [--no-window]
//                                     holds the mutex (and a window) and prints the hand-offs
//                                     received, for MS or until N have come
//   menu wait MS | menu click POSITION | menu gone MS
//   tray-icons                        the notification area's icons and tips (64-bit only)
//   dialog MS [--keep]                prints the resident copy's dialog and closes it
//   no-dialog MS                      no dialog of the resident copy appears in MS
//   hold MS                           stays alive for MS: Wine's desktop, and the notification
//                                     area with it, ends with the last process
//   terminate                         ends the resident copy at once (clean-up after a failure)
#include "E2eCommands.h"
#include "QueueMark.h"
#include "framework/OwnedHandle.h"

#include <cstdio>
#include <cwchar>

namespace {

int Usage() {
  std::fputs("usage: lexidart_e2e COMMAND ...; see the source's head\n", stderr);
  return 2;
}

int WaitWindow(const Arguments& args) {
  if (args.size() != 1) return Usage();
  const HWND window = WaitForResident(Number(args[0]));
  if (window == nullptr) {
    PrintLine(L"error", L"no resident window (error " + std::to_wstring(GetLastError()) + L")");
    return 1;
  }
  PrintLine(L"pid", std::to_wstring(WindowProcessId(window)));
  PrintLine(L"window", std::to_wstring(reinterpret_cast<ULONG_PTR>(window)));
  return 0;
}

int WaitGone(const Arguments& args) {
  if (args.size() != 1) return Usage();
  const ULONGLONG end = GetTickCount64() + Number(args[0]);
  for (HWND window; (window = FindWindowW(INSTANCE_NAME, nullptr)) != nullptr;) {
    if (GetTickCount64() > end) {
      PrintLine(L"error", L"window " + std::to_wstring(reinterpret_cast<ULONG_PTR>(window)) +
                              L" of process " + std::to_wstring(WindowProcessId(window)) +
                              L" is still there");
      return 1;
    }
    Sleep(20);
  }
  return 0;
}

int Launch(const Arguments& args) {
  const bool wait = !args.empty() && args[0] == L"--wait";
  if (args.size() != (wait ? 2u : 1u)) return Usage();
  std::wstring commandLine = args.back();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    PrintLine(L"error", std::to_wstring(GetLastError()));
    return 1;
  }
  PrintLine(L"pid", std::to_wstring(process.dwProcessId));
  std::fflush(stdout);
  KernelHandle thread(process.hThread);
  KernelHandle child(process.hProcess);
  if (wait) {
    WaitForSingleObject(child.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.get(), &code);
    PrintLine(L"exit", std::to_wstring(code));
  }
  return 0;
}

std::string Bytes(const std::wstring& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::wcstoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  }
  return bytes;
}

int CopyData(const Arguments& args) {
  std::string bytes;
  std::string tail;
  DWORD repeat = 1;
  bool nullData = false;
  bool haveCb = false;
  DWORD cb = 0;
  KernelHandle signal;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == L"--cb" && i + 1 < args.size()) {
      haveCb = true;
      cb = Number(args[++i]);
    } else if (args[i] == L"--signal" && i + 1 < args.size()) {
      signal.reset(OpenEventW(EVENT_MODIFY_STATE, FALSE, args[++i].c_str()));
    } else if (args[i] == L"--repeat" && i + 1 < args.size()) {
      repeat = Number(args[++i]);
    } else if (args[i] == L"--tail" && i + 1 < args.size()) {
      tail = Bytes(args[++i]);
    } else if (args[i] == L"--null") {
      nullData = true;
    } else {
      bytes = Bytes(args[i]);
    }
  }
  std::string payload;
  payload.reserve(bytes.size() * repeat + tail.size());
  for (DWORD n = 0; n < repeat; ++n) payload += bytes;
  payload += tail;
  const HWND window = WaitForResident(5000);
  if (window == nullptr) return 1;
  COPYDATASTRUCT record = {};
  record.cbData = haveCb ? cb : static_cast<DWORD>(payload.size());
  record.lpData = nullData ? nullptr : payload.data();
  if (signal) SetEvent(signal.get());
  // How long the receiver kept this sender waiting.
  const ULONGLONG start = GetTickCount64();
  SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
  PrintLine(L"sent_ms", std::to_wstring(GetTickCount64() - start));
  return 0;
}

int Post(const Arguments& args) {
  if (args.size() < 3) return Usage();
  const HWND window = WaitForResident(5000);
  if (window == nullptr) return 1;
  for (size_t i = 2; i < args.size(); ++i) {
    if (!PostMessageW(window, Number(args[0]), Number(args[1]), static_cast<LPARAM>(Number(args[i]))))
      return 1;
  }
  return 0;
}

int Exit(const Arguments& args) {
  const bool menu = args.size() == 2 && args[1] == L"--menu";
  if (args.size() != (menu ? 2u : 1u)) return Usage();
  const HWND window = WaitForResident(5000);
  if (window == nullptr) return 1;
  const DWORD processId = WindowProcessId(window);
  // Opened before the exit, so that the ended process's code can still be read.
  KernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return 1;
  const bool asked = menu ? PostMessageW(window, MSG_TRAY_NOTIFY, IDR_TRAY, WM_RBUTTONDOWN) &&
                                PostMessageW(window, MSG_TRAY_NOTIFY, IDR_TRAY, WM_RBUTTONUP) &&
                                ClickMenuRow(processId, 3, 5000)
                          : PostMessageW(window, WM_COMMAND, ID_TRAY_EXIT, 0) != FALSE;
  DWORD code = 0;
  if (!asked || WaitForSingleObject(process.get(), Number(args[0])) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.get(), &code)) {
    return 1;
  }
  PrintLine(L"exit", std::to_wstring(code));
  return 0;
}

int ClipboardImage(const Arguments& args) {
  if (args.size() != 1) return Usage();
  // Wine offers X's image/png as "PNG", and a bitmap made from it.
  const UINT png = RegisterClipboardFormatW(L"PNG");
  const ULONGLONG end = GetTickCount64() + Number(args[0]);
  while (!IsClipboardFormatAvailable(png) || IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    if (GetTickCount64() > end) return 1;
    Sleep(20);
  }
  return 0;
}

// The file's UTF-8 text as the clipboard gives X's text to Windows programs.
bool ReadClipboardFile(const std::wstring& path, std::wstring& text) {
  KernelHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size = {};
  if (!file || !GetFileSizeEx(file.get(), &size)) return false;
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!bytes.empty() &&
      (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size())) {
    return false;
  }
  std::wstring units(bytes.size(), L'\0');
  units.resize(bytes.empty() ? 0
                             : MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                   units.data(), static_cast<int>(units.size())));
  text.clear();
  for (const wchar_t unit : units) {
    if (unit == L'\n') text += L'\r';
    text += unit;
  }
  return true;
}

bool ClipboardTextIs(const std::wstring& text) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return false;
  bool same = false;
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (const auto* units = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr) {
    same = std::wstring(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t))) == text;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return same;
}

// A change is awaited as well as the text: the text alone may still be the last owner's.
int ClipboardText(const Arguments& args) {
  if (args.size() != 2) return Usage();
  std::wstring text;
  if (!ReadClipboardFile(args[1], text)) {
    PrintLine(L"error", L"cannot read " + args[1]);
    return 2;
  }
  const DWORD before = GetClipboardSequenceNumber();
  PrintLine(L"ready", L"clipboard");
  const ULONGLONG end = GetTickCount64() + Number(args[0]);
  while (GetClipboardSequenceNumber() == before || !ClipboardTextIs(text)) {
    if (GetTickCount64() > end) return 1;
    Sleep(20);
  }
  return 0;
}

int Drain(const Arguments& args) {
  if (args.size() != 1) return Usage();
  const HWND window = WaitForResident(5000);
  if (window == nullptr) {
    PrintLine(L"error", L"no resident window");
    return 1;
  }
  QueueMark mark(window);
  if (!mark.Ready()) {
    PrintLine(L"error",
              L"no queue mark in the resident thread (error " + std::to_wstring(GetLastError()) + L")");
    return 1;
  }
  if (!mark.Drain(Number(args[0]))) {
    const DWORD error = GetLastError();
    PrintLine(L"error", L"the mark did not come back from window " +
                            std::to_wstring(reinterpret_cast<ULONG_PTR>(window)) + L" of process " +
                            std::to_wstring(WindowProcessId(window)) + L" (error " + std::to_wstring(error) +
                            L")");
    return 1;
  }
  return 0;
}

int TaskbarCreated(const Arguments& args) {
  if (!args.empty()) return Usage();
  // The id changes with every start of the Wine server, so it is asked for, never written down.
  const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
  return 0;
}

int Hold(const Arguments& args) {
  if (args.size() != 1) return Usage();
  Sleep(Number(args[0]));
  return 0;
}

int Terminate(const Arguments& args) {
  if (!args.empty()) return Usage();
  const HWND window = FindWindowW(INSTANCE_NAME, nullptr);
  if (window == nullptr) return 0;
  KernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, WindowProcessId(window)));
  return process && TerminateProcess(process.get(), 99) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  const std::wstring command = argv[1];
  const Arguments args(argv + 2, argv + argc);
  if (command == L"wait-window") return WaitWindow(args);
  if (command == L"wait-gone") return WaitGone(args);
  if (command == L"launch") return Launch(args);
  if (command == L"copydata") return CopyData(args);
  if (command == L"handoff-burst") return CommandHandOffBurst(args);
  if (command == L"post") return Post(args);
  if (command == L"exit") return Exit(args);
  if (command == L"has-icon") return CommandHasIcon(args);
  if (command == L"clipboard-image") return ClipboardImage(args);
  if (command == L"clipboard-text") return ClipboardText(args);
  if (command == L"drain") return Drain(args);
  if (command == L"taskbar-created") return TaskbarCreated(args);
  if (command == L"fake-resident") return CommandFakeResident(args);
  if (command == L"menu") return CommandPopupMenu(args);
  if (command == L"tray-icons") return CommandTrayIcons(args);
  if (command == L"dialog") return CommandDialog(args);
  if (command == L"no-dialog") return CommandNoDialog(args);
  if (command == L"hold") return Hold(args);
  if (command == L"flood") return CommandFlood(args);
  if (command == L"trigger") return CommandTrigger(args);
  if (command == L"hold-clipboard") return CommandHoldClipboard(args);
  if (command == L"take-hotkey") return CommandTakeHotKey(args);
  if (command == L"usage") return CommandUsage(args);
  if (command == L"trigger-flood") return CommandTriggerFlood(args);
  if (command == L"soak") return CommandSoak(args);
  if (command == L"terminate") return Terminate(args);
  return Usage();
}
