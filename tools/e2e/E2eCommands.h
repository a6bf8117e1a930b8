// The commands of lexidart_e2e, the Windows-side driver of Lexidart's end-to-end tests. Each
// command prints what it saw, one "key=value" line per fact, and answers 0 when it did what was
// asked, 1 when the thing awaited never came, 2 for a usage error, 3 when this build cannot do it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The resident copy is reached by the names and numbers the program itself uses.
#include "app/AppIdentity.h"
#include "res/ResourceIds.h"

using Arguments = std::vector<std::wstring>;

// A number argument, decimal or 0x-hexadecimal.
DWORD Number(const std::wstring& text);

// The resident copy's main window, waited for up to `timeoutMs`; null when it never appeared.
HWND WaitForResident(DWORD timeoutMs);
DWORD WindowProcessId(HWND window);
// A visible top-level window of this class that belongs to `processId`, waited for up to
// `timeoutMs`; null when none appeared.
HWND WaitForProcessWindow(DWORD processId, const wchar_t* className, DWORD timeoutMs);

// The resident copy's tray menu: clicks row `position` (separator included) once the menu shows
// within `timeoutMs`, or waits for it to close.
bool ClickMenuRow(DWORD processId, int position, DWORD timeoutMs);
bool WaitMenuGone(DWORD processId, DWORD timeoutMs);

// A sent message, with a timeout so that a hung or vanished receiver ends the run instead of
// stalling it; false when it was not handled. A hand-off sends the text with its NUL.
bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool SendHandOffText(HWND window, const std::wstring& text);

// The message boxes that the resident copy shows (dialogs with a box's text control).
int CountMessageBoxes(HWND resident);

// The resident copy's handles (less Wine's settings keys), private bytes, GDI and USER objects.
struct UsageFigures {
  unsigned long handles = 0;
  unsigned long settingsKeys = 0;
  std::wstring handleTypes;
  std::vector<std::wstring> objects;
  unsigned long long privateBytes = 0;
  LONG gdi = 0, deviceContexts = 0, windows = 0, menus = 0, icons = 0;
};
bool MeasureUsage(HWND resident, UsageFigures& figures);

// Prints a line of UTF-8 text (escaped as the help server's log escapes keywords).
void PrintLine(const std::wstring& key, const std::wstring& value);

int CommandFakeResident(const Arguments& args);
int CommandHandOffBurst(const Arguments& args);
int CommandPopupMenu(const Arguments& args);
int CommandTrayIcons(const Arguments& args);
int CommandHasIcon(const Arguments& args);
int CommandDialog(const Arguments& args);
int CommandNoDialog(const Arguments& args);
int CommandFlood(const Arguments& args);
int CommandTrigger(const Arguments& args);
int CommandHoldClipboard(const Arguments& args);
int CommandTakeHotKey(const Arguments& args);
int CommandUsage(const Arguments& args);
int CommandTriggerFlood(const Arguments& args);
int CommandSoak(const Arguments& args);
