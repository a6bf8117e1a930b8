// The modal About box: the program's name and version in the caption, a usage note, and the
// maker's line whose name is a LinkLabel. Clicking the name only tells the dialog, which does
// nothing with it; the box opens nothing and changes nothing.
#pragma once

#include <windows.h>

#include "about/LinkLabel.h"
#include "framework/DialogBase.h"

constexpr WORD IDD_ABOUT = 100;
constexpr int IDC_MAKER_LINK = 1000;

class AboutDialog : public DialogBase {
 public:
  AboutDialog();

  BOOL RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                    DWORD mapId) noexcept override;

  const LinkLabel& Link() const { return link; }

 private:
  LRESULT OnInitDialog();

  LinkLabel link;
};

// Runs the box over the thread's active window until it is closed; returns DialogBoxParamW's
// result (1 for the close button or Enter, 2 for Esc or the caption's close).
INT_PTR RunAboutBox();
