// dialog / no-dialog: the resident copy's dialogs (#32770: message boxes, the About box). A
// message box's text is its static control 0xFFFF. A dialog is closed the way its OK button
// would close it.
#include "E2eCommands.h"

namespace {

constexpr int MESSAGE_BOX_TEXT = 0xFFFF;

constexpr wchar_t DIALOG_CLASS[] = L"#32770";

std::wstring Text(HWND window) {
  wchar_t text[1024] = {};
  if (window != nullptr) GetWindowTextW(window, text, 1024);
  return text;
}

BOOL CALLBACK TallyMessageBox(HWND window, LPARAM context) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, ARRAYSIZE(className));
  if (lstrcmpW(className, DIALOG_CLASS) == 0 && IsWindowVisible(window) &&
      GetDlgItem(window, MESSAGE_BOX_TEXT) != nullptr) {
    ++*reinterpret_cast<int*>(context);
  }
  return TRUE;
}

}  // namespace

// The list is taken at once; a walk with FindWindowExW, one window after another, can pass a box
// twice or miss one while boxes come and go and the order of windows changes. Every box is the
// resident thread's: only its windows are asked for their class, not every window of the
// session, which Wine's notification area grows by one for each icon ever added and removed.
int CountMessageBoxes(HWND resident) {
  int count = 0;
  EnumThreadWindows(GetWindowThreadProcessId(resident, nullptr), TallyMessageBox,
                    reinterpret_cast<LPARAM>(&count));
  return count;
}

int CommandDialog(const Arguments& args) {
  if (args.empty()) return 2;
  const bool keep = args.size() > 1 && args[1] == L"--keep";
  const HWND resident = WaitForResident(5000);
  if (resident == nullptr) return 1;
  const HWND dialog = WaitForProcessWindow(WindowProcessId(resident), DIALOG_CLASS, Number(args[0]));
  if (dialog == nullptr) return 1;
  PrintLine(L"caption", Text(dialog));
  PrintLine(L"text", Text(GetDlgItem(dialog, MESSAGE_BOX_TEXT)));
  PrintLine(L"owner", GetWindow(dialog, GW_OWNER) == resident ? L"resident" : L"other");
  if (keep) return 0;
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  const ULONGLONG end = GetTickCount64() + 5000;
  while (IsWindow(dialog)) {
    if (GetTickCount64() > end) return 1;
    Sleep(20);
  }
  return 0;
}

int CommandNoDialog(const Arguments& args) {
  if (args.size() != 1) return 2;
  const HWND resident = WaitForResident(5000);
  if (resident == nullptr) return 1;
  const HWND dialog = WaitForProcessWindow(WindowProcessId(resident), DIALOG_CLASS, Number(args[0]));
  if (dialog == nullptr) return 0;
  PrintLine(L"caption", Text(dialog));
  PrintLine(L"text", Text(GetDlgItem(dialog, MESSAGE_BOX_TEXT)));
  return 1;
}
