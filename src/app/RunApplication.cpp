#include "app/RunApplication.h"

#include <windows.h>

#include "app/MainWindow.h"
#include "framework/MessagePump.h"
#include "framework/ModuleState.h"
#include "text/SharedText.h"

namespace {

void RegisterPump(MessagePump& pump) {
  LockScope scope(ModuleState::application.moduleLock);
  if (ModuleState::application.threadRegistry != nullptr) {
    ModuleState::application.threadRegistry->Add(GetCurrentThreadId(), &pump);
  }
}

void UnregisterPump() {
  LockScope scope(ModuleState::application.moduleLock);
  if (ModuleState::application.threadRegistry != nullptr) {
    ModuleState::application.threadRegistry->Remove(GetCurrentThreadId());
  }
}

// Double quotes are dropped, blanks kept; an empty result looks nothing up.
void LookUpCommandLine(MainWindow& mainWindow, const wchar_t* commandTail) noexcept {
  try {
    SharedText name(commandTail);
    name.ReplaceAll(L"\"", L"");
    if (name.Length() != 0) mainWindow.LookUpKeyword(name);
  } catch (const HResultError&) {
    // Too little memory to copy the name: there is nothing to look up.
  }
}

}  // namespace

int RunApplication(const wchar_t* commandTail, int) noexcept {
  MessagePump pump;
  RegisterPump(pump);
  // Destroyed before the pump and after its run: only then does the tray icon go away.
  MainWindow mainWindow;
  const HWND window = mainWindow.Create();
  if (window == nullptr) {
    UnregisterPump();
    return 0;
  }
  ShowWindow(window, SW_MINIMIZE);
  ShowWindow(window, SW_HIDE);
  LookUpCommandLine(mainWindow, commandTail);
  const int result = pump.Run();
  UnregisterPump();
  // A quit posted by anyone else leaves the window standing, and its thunk points into the
  // object that is about to go.
  if (IsWindow(window)) DestroyWindow(window);
  return result;
}
