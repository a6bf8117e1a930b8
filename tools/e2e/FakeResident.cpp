// fake-resident: stands where a resident Lexidart would, holding its mutex and, unless told
// otherwise, a window of its class, and prints every hand-off a second copy sends: its cbData,
// dwData and bytes, and when it came. With --delay the window appears only after that long,
// as a resident copy's does while it starts; with --count it ends after that many hand-offs.
#include <cstdio>
#include <cwchar>

#include "E2eCommands.h"
#include "framework/OwnedHandle.h"

namespace {

ULONGLONG readyAt = 0;
DWORD received = 0;
DWORD enough = 0;

std::wstring Hex(const void* data, DWORD size) {
  std::wstring hex;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (DWORD i = 0; i < size; ++i) {
    wchar_t pair[4];
    std::swprintf(pair, 4, L"%02x", bytes[i]);
    hex += pair;
  }
  return hex;
}

LRESULT CALLBACK FakeProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    PrintLine(L"copydata", L"cb=" + std::to_wstring(record->cbData) + L" dwData=" +
                               std::to_wstring(record->dwData) + L" after_ms=" +
                               std::to_wstring(GetTickCount64() - readyAt) + L" bytes=" +
                               Hex(record->lpData, record->lpData ? record->cbData : 0));
    ++received;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void PumpFor(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (ULONGLONG now = GetTickCount64(); now < end && (enough == 0 || received < enough);
       now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

}  // namespace

int CommandFakeResident(const Arguments& args) {
  if (args.empty()) return 2;
  const DWORD lifetime = Number(args[0]);
  DWORD delay = 0;
  bool window = true;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == L"--delay" && i + 1 < args.size()) delay = Number(args[++i]);
    if (args[i] == L"--count" && i + 1 < args.size()) enough = Number(args[++i]);
    if (args[i] == L"--no-window") window = false;
  }
  SetLastError(ERROR_SUCCESS);
  KernelHandle mutex(CreateMutexW(nullptr, FALSE, INSTANCE_NAME));
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
    PrintLine(L"error", L"the mutex exists already");
    return 1;
  }
  readyAt = GetTickCount64();
  PrintLine(L"ready", L"mutex");
  PumpFor(delay);
  OwnedWindow fake;
  if (window) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = FakeProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = INSTANCE_NAME;
    RegisterClassW(&windowClass);
    fake.reset(CreateWindowExW(0, INSTANCE_NAME, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               windowClass.hInstance, nullptr));
    PrintLine(L"ready", L"window");
  }
  PumpFor(lifetime);
  return 0;
}
