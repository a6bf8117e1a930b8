// A modeless dialog of the tests' own that hosts link labels: it answers WM_CTLCOLORSTATIC with
// a white brush and a green text colour, and records every WM_COMMAND and WM_NOTIFY it gets.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "about/LinkLabel.h"
#include "framework/OwnedHandle.h"

constexpr COLORREF TEST_TEXT_COLOR = RGB(0, 128, 0);
constexpr COLORREF TEST_BACKGROUND = RGB(255, 255, 255);

struct ParentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT notifyCode;
};

class LinkTestDialog {
 public:
  LinkTestDialog();
  ~LinkTestDialog();
  LinkTestDialog(const LinkTestDialog&) = delete;
  LinkTestDialog& operator=(const LinkTestDialog&) = delete;

  HWND Window() const { return dialog.get(); }
  HWND AddStatic(DWORD style, const WCHAR* text, int id = 500, RECT bounds = {10, 10, 310, 110});
  // A label attached to a new static control and initialised with `style`.
  LinkLabel& AddLink(DWORD linkStyle, DWORD staticStyle, const WCHAR* text, int id = 500,
                     RECT bounds = {10, 10, 310, 110});
  // A label attached but not yet initialised, for set-up that must come first.
  LinkLabel& AttachOnly(DWORD linkStyle, HWND control);

  static std::vector<ParentMessage> received;

 private:
  // Declared first so that they outlive the dialog and its controls.
  std::vector<std::unique_ptr<LinkLabel>> links;
  OwnedWindow dialog;
};

// Pumps whatever is queued for this thread.
void PumpMessages();
