/*
 * Hosts link labels for tests in a modeless dialog built from resource 300 of the test executable.
 * The dialog's procedure colours static controls and appends each WM_COMMAND and WM_NOTIFY to the
 * shared received list. Construction clears that list and pumps the queue, so every dialog starts
 * with a fresh record. AddStatic creates a child control, AttachOnly subclasses a control with a
 * label kept in links, and AddLink does both and then initialises the label.
 */
#include "LinkTestDialog.h"

#include <commctrl.h>

#include "framework/CommonControls.h"

// Static because the dialog procedure is a free function with no instance to write into.
std::vector<ParentMessage> LinkTestDialog::received;

namespace {

constexpr WORD TEST_DIALOG = 300;

INT_PTR CALLBACK TestDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CTLCOLORSTATIC:
      SetTextColor(reinterpret_cast<HDC>(wParam), TEST_TEXT_COLOR);
      // A dialog procedure returns the brush itself for WM_CTLCOLORSTATIC; a stock brush needs no
      // freeing.
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND:
      LinkTestDialog::received.push_back({message, wParam, lParam, 0});
      return TRUE;
    case WM_NOTIFY:
      // The notify code is copied now, because the NMHDR pointer is not kept valid after the
      // message returns.
      LinkTestDialog::received.push_back(
          {message, wParam, lParam, reinterpret_cast<const NMHDR*>(lParam)->code});
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

LinkTestDialog::LinkTestDialog()
    : dialog(CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TEST_DIALOG), nullptr,
                                TestDialogProc, 0)) {
  const INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsAtRunTime(&controls);
  // Cleared after CreateDialogParamW runs, so anything recorded during creation is dropped.
  received.clear();
  PumpMessages();
}

LinkTestDialog::~LinkTestDialog() {
  // The dialog is destroyed first and the messages its destruction posts are pumped while the
  // labels in links still exist.
  dialog.reset();
  PumpMessages();
}

HWND LinkTestDialog::AddStatic(DWORD style, const WCHAR* text, int id, RECT bounds) {
  return CreateWindowExW(0, L"static", text, WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top,
                         bounds.right - bounds.left, bounds.bottom - bounds.top, dialog.get(),
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                         nullptr);
}

LinkLabel& LinkTestDialog::AttachOnly(DWORD linkStyle, HWND control) {
  // Held through unique_ptr, so the returned reference stays valid as the vector grows.
  links.push_back(std::make_unique<LinkLabel>(linkStyle));
  LinkLabel& link = *links.back();
  link.SubclassControl(control);
  return link;
}

LinkLabel& LinkTestDialog::AddLink(DWORD linkStyle, DWORD staticStyle, const WCHAR* text, int id,
                                   RECT bounds) {
  LinkLabel& link = AttachOnly(linkStyle, AddStatic(staticStyle, text, id, bounds));
  link.InitialiseLink();
  return link;
}

void PumpMessages() {
  MSG msg;
  // Returns as soon as the queue is empty; it never waits for new messages.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
