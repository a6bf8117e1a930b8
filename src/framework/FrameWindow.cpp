#include "framework/FrameWindow.h"

#include "framework/ChevronMenu.h"
#include "framework/MessageMap.h"
#include "framework/OwnedHandle.h"

FrameWindow::FrameWindow(WindowClassInfo& classRecord)
    : toolBarWindow(nullptr),
      statusBarWindow(nullptr),
      viewWindow(nullptr),
      acceleratorTable(nullptr),
      classInfo(classRecord) {}

HWND FrameWindow::CreateFromResource(HWND parent, const RECT* rect, DWORD style, DWORD exStyle, void* param) {
  const HINSTANCE resources = ModuleState::image.resourceInstance;
  const WORD resourceId = static_cast<WORD>(classInfo.frameResourceId);
  WCHAR title[256] = {};
  LoadStringW(resources, resourceId, title, 256);
  // The window takes the menu over as soon as it exists, and a window whose creation then fails
  // destroys it with itself; only a menu that no window took is left to the owner. A child's
  // menu argument is its id, so a child takes no menu and none is loaded for it.
  MenuHandle menu((style & WS_CHILD) == 0 ? LoadMenuW(resources, MAKEINTRESOURCEW(resourceId)) : nullptr);
  const HWND window = CreateOfClass(classInfo, parent, rect, title, style, exStyle, menu.get(), param);
  if (window == nullptr) {
    if (!IsMenu(menu.get())) menu.release();
    return nullptr;
  }
  menu.release();
  acceleratorTable = LoadAcceleratorsW(resources, MAKEINTRESOURCEW(resourceId));
  return window;
}

BOOL FrameWindow::HandleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                     DWORD mapId) {
  if (mapId != 0) return FALSE;
  if (message == WM_SIZE) {
    if (wParam != SIZE_MINIMIZED) LayoutFrame(TRUE);
    // Not handled: the frame's own sizing still needs default processing.
    result = 1;
  } else if (IsNotify(message, lParam, RBN_AUTOSIZE)) {
    LayoutFrame(FALSE);
    result = 0;
    return TRUE;
  } else if (IsNotify(message, lParam, RBN_CHEVRONPUSHED)) {
    ChevronMenu chevron(windowHandle, reinterpret_cast<NMREBARCHEVRON*>(lParam));
    if (BuildChevronMenu(chevron)) {
      ShowChevronMenu(chevron);
      DismissChevronMenu(chevron);
      result = 0;
      return TRUE;
    }
    result = 1;
  }
  return HandleFrameBaseMessage(window, message, wParam, lParam, result, mapId);
}

BOOL FrameWindow::HandleFrameBaseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result, DWORD mapId) {
  if (mapId != 0) return FALSE;
  switch (message) {
    case WM_ERASEBKGND:
      // The view covers the whole client area, so erasing under it would only flicker.
      result = viewWindow != nullptr ? 1 : 0;
      return viewWindow != nullptr;
    case WM_MENUSELECT:
      result = ShowMenuPrompt(wParam, lParam);
      return FALSE;
    case WM_SETFOCUS:
      if (viewWindow != nullptr) SetFocus(viewWindow);
      result = 1;
      return FALSE;
    case WM_DESTROY:
      // Only a main frame ends the loop; a child or pop-up frame lives inside another's run.
      if ((GetWindowLongW(window, GWL_STYLE) & (WS_CHILD | WS_POPUP)) == 0) PostQuitMessage(1);
      result = 1;
      return FALSE;
  }
  if (IsNotify(message, lParam, TTN_GETDISPINFOA)) {
    result = SupplyToolTipText(wParam, reinterpret_cast<NMTTDISPINFOA*>(lParam));
    return TRUE;
  }
  if (IsNotify(message, lParam, TTN_GETDISPINFOW)) {
    result = SupplyToolTipText(wParam, reinterpret_cast<NMTTDISPINFOW*>(lParam));
    return TRUE;
  }
  return FALSE;
}
