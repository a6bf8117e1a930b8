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

struct BoxTally {
  DWORD processId;
  int count;
};

BOOL CALLBACK TallyMessageBox(HWND window, LPARAM context) {
  auto& tally = *reinterpret_cast<BoxTally*>(context);
  wchar_t className[16] = {};
  GetClassNameW(window, className, ARRAYSIZE(className));
  if (lstrcmpW(className, DIALOG_CLASS) == 0 && IsWindowVisible(window) &&
      WindowProcessId(window) == tally.processId && GetDlgItem(window, MESSAGE_BOX_TEXT) != nullptr) {
    ++tally.count;
  }
  return TRUE;
}

}  // namespace

// EnumWindows takes the list at once; a walk with FindWindowExW, one window after another, can
// pass a box twice or miss one while boxes come and go and the order of windows changes.
int CountMessageBoxes(DWORD processId) {
  BoxTally tally{processId, 0};
  EnumWindows(TallyMessageBox, reinterpret_cast<LPARAM>(&tally));
  return tally.count;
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
