#include "app/MainWindow.h"

#include "about/AboutDialog.h"
#include "app/AppIdentity.h"
#include "app/HandOffPayload.h"
#include "framework/MessageMap.h"
#include "lookup/ReportingLookup.h"
#include "res/ResourceIds.h"

namespace {

WindowClassInfo MakeClassInfo() {
  WindowClassInfo info = {};
  info.wc.cbSize = sizeof info.wc;
  info.wc.style = 0;
  info.wc.lpfnWndProc = WindowBase::FirstWindowMessage;
  info.wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  info.wc.lpszClassName = INSTANCE_NAME;
  info.cursorId = IDC_ARROW;
  info.systemCursor = TRUE;
  info.frameResourceId = IDR_TRAY;
  return info;
}

// The class is registered once, on the first creation, and lives until the process ends.
WindowClassInfo mainWindowClass = MakeClassInfo();

}  // namespace

MainWindow::MainWindow() : FrameWindow(mainWindowClass) {}

HWND MainWindow::Create() {
  return CreateFromResource(nullptr, nullptr, WS_POPUP, WS_EX_TRANSPARENT, nullptr);
}

BOOL MainWindow::RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId) {
  if (mapId != 0) return FALSE;
  if (message == WM_CREATE) {
    result = HandleCreate();
    return TRUE;
  }
  if (message == WM_DESTROY) {
    // The frame's own WM_DESTROY and default processing still follow.
    PostQuitMessage(0);
    result = 1;
  }
  if (message == MSG_RUN_PENDING_LOOKUP) {
    result = RunPendingLookup();
    return TRUE;
  }
  if (message == WM_COPYDATA) {
    result = StoreHandOff(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return TRUE;
  }
  if (message == WM_HOTKEY) {
    result = LookUpClipboardOnHotKey(wParam);
    return TRUE;
  }
  if (message == WM_TIMER && wParam == TIMER_HOTKEY_RELEASE) {
    result = WatchHotKeyRelease();
    return TRUE;
  }
  if (IsCommand(message, wParam, ID_TRAY_EXIT)) {
    result = Exit();
    return TRUE;
  }
  if (IsCommand(message, wParam, ID_TRAY_SEARCH)) {
    result = LookUpClipboardOnSearch();
    return TRUE;
  }
  if (IsCommand(message, wParam, ID_TRAY_ABOUT)) {
    result = ShowAboutBox();
    return TRUE;
  }
  if (HandleFrameMessage(window, message, wParam, lParam, result, 0)) return TRUE;
  return RouteTrayMessage(window, message, wParam, lParam, result, 0);
}

LRESULT MainWindow::HandleCreate() {
  if (SUCCEEDED(AddIcon(windowHandle))) SetTip(L"Lexidart");
  // Fails when another program owns Ctrl+Shift+A; everything else works without it. A held key
  // fires once where the system knows MOD_NOREPEAT; a system that refuses the flag gets the key
  // without it, and one that ignores it (Wine) has the repeats dropped by the hot key's handler.
  if (!RegisterHotKey(windowHandle, HOTKEY_LOOKUP, HOTKEY_LOOKUP_MODIFIERS | MOD_NOREPEAT,
                      HOTKEY_LOOKUP_KEY) &&
      GetLastError() != ERROR_HOTKEY_ALREADY_REGISTERED) {
    RegisterHotKey(windowHandle, HOTKEY_LOOKUP, HOTKEY_LOOKUP_MODIFIERS, HOTKEY_LOOKUP_KEY);
  }
  return 0;
}

LRESULT MainWindow::StoreHandOff(const COPYDATASTRUCT* data) noexcept {
  try {
    pendingQuery = ReadHandOffText(data);
    pendingQuery.ReplaceAll(L"\"", L"");
  } catch (const HResultError&) {
    // No memory for the text: the hand-off is dropped rather than half kept.
    pendingQuery.Clear();
    return 0;
  }
  PostMessageW(windowHandle, MSG_RUN_PENDING_LOOKUP, 0, 0);
  return 0;
}

LRESULT MainWindow::RunPendingLookup() noexcept {
  if (pendingQuery.Length() != 0) LookUpKeyword(pendingQuery);
  return 0;
}

LRESULT MainWindow::LookUpClipboardOnHotKey(WPARAM hotKeyId) noexcept {
  if (hotKeyId != HOTKEY_LOOKUP) return 0;
  // A held key repeats its hot key where the system ignores MOD_NOREPEAT: a press that comes
  // while the key seen down at the last one has not been seen released is a repeat.
  if (hotKeyHeld) return 0;
  if (GetAsyncKeyState(HOTKEY_LOOKUP_KEY) < 0 &&
      SetTimer(windowHandle, TIMER_HOTKEY_RELEASE, HOTKEY_RELEASE_POLL_MS, nullptr) != 0) {
    hotKeyHeld = true;
  }
  LookUpClipboard();
  return 0;
}

LRESULT MainWindow::WatchHotKeyRelease() noexcept {
  if (GetAsyncKeyState(HOTKEY_LOOKUP_KEY) >= 0) {
    KillTimer(windowHandle, TIMER_HOTKEY_RELEASE);
    hotKeyHeld = false;
  }
  return 0;
}

LRESULT MainWindow::LookUpClipboardOnSearch() noexcept {
  LookUpClipboard();
  return 0;
}

void MainWindow::LookUpKeyword(const SharedText& keyword) noexcept {
  // The request takes its own reference: a hand-off that arrives while this lookup's message
  // box is open replaces pendingQuery, and this lookup's text must stay as it is until it ends.
  lookups.Run(LookupRequest{LookupRequest::Source::Keyword, keyword},
              [this](const LookupRequest& request) { RunLookup(request); });
}

void MainWindow::LookUpClipboard() noexcept {
  lookups.Run(LookupRequest{LookupRequest::Source::Clipboard, SharedText()},
              [this](const LookupRequest& request) { RunLookup(request); });
}

void MainWindow::RunLookup(const LookupRequest& request) noexcept {
  if (request.source == LookupRequest::Source::Keyword) {
    LookUpKeywordReporting(windowHandle, request.keyword.Chars());
  } else {
    LookUpClipboardReporting(windowHandle);
  }
}

LRESULT MainWindow::ShowAboutBox() noexcept {
  RunAboutBox();
  return 0;
}

LRESULT MainWindow::Exit() {
  // Default processing of WM_CLOSE destroys the window; WM_DESTROY then ends the pump.
  PostMessageW(windowHandle, WM_CLOSE, 0, 0);
  return 0;
}
