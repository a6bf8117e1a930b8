#include "framework/FrameWindow.h"

FrameWindow::FrameWindow(WindowClassInfo& classRecord)
    : toolBarWindow(nullptr), statusBarWindow(nullptr), viewWindow(nullptr), classInfo(classRecord) {}

HWND FrameWindow::CreateFromResource(HWND parent, const RECT* rect, DWORD style, DWORD exStyle, void* param) {
  const HINSTANCE resources = ModuleState::image.resourceInstance;
  const WORD resourceId = static_cast<WORD>(classInfo.frameResourceId);
  WCHAR title[256] = {};
  LoadStringW(resources, resourceId, title, 256);
  // The window takes the menu over only once it exists; a failed creation must not leak it.
  MenuHandle menu(LoadMenuW(resources, MAKEINTRESOURCEW(resourceId)));
  const HWND window = CreateOfClass(classInfo, parent, rect, title, style, exStyle, menu.get(), param);
  if (window == nullptr) return nullptr;
  menu.release();
  acceleratorTable.reset(LoadAcceleratorsW(resources, MAKEINTRESOURCEW(resourceId)));
  return window;
}

BOOL FrameWindow::HandleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                     DWORD mapId) {
  if (mapId != 0) return FALSE;
  if (message == WM_SIZE) {
    if (wParam != SIZE_MINIMIZED) LayoutFrame(TRUE);
    // Not handled: the frame's own sizing still needs default processing.
    result = 1;
  } else if (message == WM_NOTIFY && lParam != 0) {
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if (code == RBN_AUTOSIZE) {
      LayoutFrame(FALSE);
      result = 0;
      return TRUE;
    }
    if (code == RBN_CHEVRONPUSHED) {
      ChevronMenu chevron(reinterpret_cast<NMREBARCHEVRON*>(lParam));
      if (BuildChevronMenu(chevron)) {
        ShowChevronMenu(chevron);
        DismissChevronMenu(chevron);
        result = 0;
        return TRUE;
      }
      result = 1;
    }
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
    case WM_NOTIFY:
      if (lParam == 0) return FALSE;
      switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case TTN_GETDISPINFOA:
          result = SupplyToolTipText(wParam, reinterpret_cast<NMTTDISPINFOA*>(lParam));
          return TRUE;
        case TTN_GETDISPINFOW:
          result = SupplyToolTipText(wParam, reinterpret_cast<NMTTDISPINFOW*>(lParam));
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

bool FrameWindow::IsLegacyPlatform() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return true;
  // Windows 2000 and later, and Windows Me (4.90), know the newer menu records and animations.
  if (version.dwMajorVersion >= 5) return false;
  return !(version.dwMajorVersion == 4 && version.dwMinorVersion >= 90);
}
