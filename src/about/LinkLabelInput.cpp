// The input side of LinkLabel: tooltip relaying, the hand cursor and hover, press and release
// with capture, Enter and Space, and what activating the link does.
#include "about/LinkLabel.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "framework/CommonControls.h"

namespace {

POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// ShellExecuteW's old-style result: greater than 32 means the open succeeded.
constexpr UINT_PTR LAST_SHELL_ERROR = 32;

}  // namespace

bool LinkLabel::IsLive() const { return target || (linkStyle & LLS_COMMAND) != 0; }

LRESULT LinkLabel::OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  // Left unhandled, so the rows for the individual mouse messages still see it.
  handled = FALSE;
  if (IsWindow(tooltip.get()) && (linkStyle & LLS_NO_TOOLTIP) == 0) {
    MSG relayed = {};
    relayed.hwnd = windowHandle;
    relayed.message = message;
    relayed.wParam = wParam;
    relayed.lParam = lParam;
    SendMessageW(tooltip.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  return 1;
}

void LinkLabel::EndHover() {
  if ((linkStyle & LLS_HOVER_UNDERLINE) == 0 || !hovering) return;
  hovering = false;
  InvalidateRect(windowHandle, &linkRect, TRUE);
  UpdateWindow(windowHandle);
}

LRESULT LinkLabel::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  if (IsLive() && PtInRect(&linkRect, PointOf(lParam))) {
    SetCursor(linkCursor);
    if ((linkStyle & LLS_HOVER_UNDERLINE) != 0 && !hovering) {
      hovering = true;
      InvalidateRect(windowHandle, &linkRect, TRUE);
      UpdateWindow(windowHandle);
      // The pointer may leave the control without another move inside it.
      TRACKMOUSEEVENT track = {};
      track.cbSize = sizeof(track);
      track.dwFlags = TME_LEAVE;
      track.hwndTrack = windowHandle;
      track.dwHoverTime = 0;
      TrackMouseEventAtRunTime(&track);
    }
    return 0;
  }
  EndHover();
  handled = FALSE;
  return 0;
}

LRESULT LinkLabel::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&) {
  EndHover();
  return 0;
}

LRESULT LinkLabel::OnLeftButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (PtInRect(&linkRect, PointOf(lParam))) {
    SetFocus(windowHandle);
    // Releasing away from the link, even outside the control, must still reach us to cancel.
    SetCapture(windowHandle);
  }
  return 0;
}

LRESULT LinkLabel::OnLeftButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (GetCapture() != windowHandle) return 0;
  ReleaseCapture();
  if (PtInRect(&linkRect, PointOf(lParam))) ActivateLink();
  return 0;
}

// Every other character is swallowed too: the static control has no use for it.
LRESULT LinkLabel::OnChar(UINT, WPARAM character, LPARAM, BOOL&) {
  if (character == VK_RETURN || character == VK_SPACE) ActivateLink();
  return 0;
}

LRESULT LinkLabel::OnGetDialogCode(UINT, WPARAM, LPARAM, BOOL&) { return DLGC_WANTCHARS; }

// Over a live link the hand set by WM_MOUSEMOVE must stay; elsewhere the class cursor applies.
LRESULT LinkLabel::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) {
  POINT point = {};
  GetCursorPos(&point);
  ScreenToClient(windowHandle, &point);
  if (IsLive() && PtInRect(&linkRect, point)) return TRUE;
  handled = FALSE;
  return 0;
}

bool LinkLabel::ActivateLink() {
  if ((linkStyle & LLS_NOTIFY) == LLS_NOTIFY) {
    NMHDR header = {};
    header.hwndFrom = windowHandle;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(windowHandle));
    header.code = static_cast<UINT>(NM_CLICK);
    SendMessageW(GetParent(windowHandle), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    return true;
  }
  if (linkStyle & LLS_COMMAND) {
    const WORD id = LOWORD(GetDlgCtrlID(windowHandle));
    SendMessageW(GetParent(windowHandle), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(windowHandle));
    return true;
  }
  const auto opened = reinterpret_cast<UINT_PTR>(
      ShellExecuteW(nullptr, L"open", target.get(), nullptr, nullptr, SW_SHOWNORMAL));
  if (opened <= LAST_SHELL_ERROR) return false;
  visited = true;
  InvalidateRect(windowHandle, nullptr, TRUE);
  return true;
}
