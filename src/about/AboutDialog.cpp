#include "about/AboutDialog.h"

#include "about/CenterOverOwner.h"

namespace {

constexpr WCHAR HOME_PAGE[] = L"https://vantorel.example/lexidart";
constexpr WCHAR WELCOME[] = L"欢迎访问我们的网站！";

}  // namespace

AboutDialog::AboutDialog() : link(0) {}

BOOL AboutDialog::RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result,
                               DWORD mapId) noexcept {
  if (mapId != 0) return FALSE;
  if (message == WM_INITDIALOG) {
    result = OnInitDialog();
    return TRUE;
  }
  if (message == WM_COMMAND) {
    // Whatever the notification code: a default button's Enter arrives like a click.
    const WORD id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
      EndDialog(window, id);
      result = 0;
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT AboutDialog::OnInitDialog() {
  CenterOverOwner(windowHandle, GetParent(windowHandle));
  link.SetLinkStyle(LLS_MARKUP | LLS_COMMAND);
  if (link.SubclassControl(GetDlgItem(windowHandle, IDC_MAKER_LINK))) link.InitialiseLink();
  // Each call registers one more tooltip tool; the welcome text is the target that stays.
  link.SetTargetText(HOME_PAGE);
  link.SetTargetText(WELCOME);
  return TRUE;
}

INT_PTR RunAboutBox() {
  AboutDialog dialog;
  return dialog.RunModalDialog(GetActiveWindow(), IDD_ABOUT);
}
