#include "framework/WindowBase.h"

#include "framework/CreationList.h"

namespace {

constexpr DWORD kDefaultStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr DWORD kDefaultExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

// Sizes are computed in 32-bit unsigned arithmetic, so the default rectangle (CW_USEDEFAULT
// corners, 0 extents) yields CW_USEDEFAULT for width and height too.
int Extent(LONG from, LONG to) {
  return static_cast<int>(static_cast<unsigned>(to) - static_cast<unsigned>(from));
}

}  // namespace

WNDPROC WindowBase::InstanceProcedure() { return InstanceWindowProc; }

HWND WindowBase::CreateWithAtom(HWND parent, const RECT* rect, LPCWSTR title, DWORD style, DWORD exStyle,
                                HMENU menuOrId, ATOM atom, void* param) {
  if (atom == 0) return nullptr;
  PushCreationRecord(&ModuleState::window, &creation, static_cast<WindowBase*>(this));
  if (menuOrId == nullptr && (style & WS_CHILD) != 0) menuOrId = reinterpret_cast<HMENU>(this);
  const RECT bounds = rect != nullptr ? *rect : RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
  HWND window = CreateWindowExW(exStyle, MAKEINTATOM(atom), title, style, bounds.left, bounds.top,
                                Extent(bounds.left, bounds.right), Extent(bounds.top, bounds.bottom), parent,
                                menuOrId, ModuleState::image.instanceHandle, param);
  if (window == nullptr) ForgetCreationRecord(&ModuleState::window, &creation);
  return window;
}

HWND WindowBase::CreateOfClass(WindowClassInfo& info, HWND parent, const RECT* rect, LPCWSTR title,
                               DWORD style, DWORD exStyle, HMENU menuOrId, void* param) {
  const ATOM atom = RegisterWindowClass(info, &previousProcedure);
  return CreateWithAtom(parent, rect, title, style != 0 ? style : kDefaultStyle,
                        exStyle != 0 ? exStyle : kDefaultExStyle, menuOrId, atom, param);
}

BOOL WindowBase::SubclassControl(HWND window) {
  thunk.Init(reinterpret_cast<const void*>(InstanceProcedure()), static_cast<WindowBase*>(this));
  const auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thunk.Code())));
  if (old == nullptr) return FALSE;
  windowHandle = window;
  previousProcedure = old;
  return TRUE;
}

LRESULT CALLBACK WindowBase::FirstWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* object = static_cast<WindowBase*>(TakeCreationRecord(&ModuleState::window));
  // Only a window of a framework class created around CreateWithAtom arrives here unannounced.
  if (object == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  object->windowHandle = window;
  WNDPROC procedure = nullptr;
  try {
    procedure = object->InstanceProcedure();
  } catch (...) {
    object->windowHandle = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  object->thunk.Init(reinterpret_cast<const void*>(procedure), object);
  const auto thunkProcedure = reinterpret_cast<WNDPROC>(const_cast<void*>(object->thunk.Code()));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thunkProcedure));
  return thunkProcedure(window, message, wParam, lParam);
}

LRESULT CALLBACK WindowBase::InstanceWindowProc(HWND objectInPlace, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  auto* self = reinterpret_cast<WindowBase*>(objectInPlace);
  LRESULT result = 0;
  if (!self->Route(message, wParam, lParam, result))
    result = self->DefaultProcessing(message, wParam, lParam);
  self->FinishIfLast();
  return result;
}

LRESULT WindowBase::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NCDESTROY)
    return CallWindowProcW(previousProcedure, windowHandle, message, wParam, lParam);

  const LONG_PTR ours = GetWindowLongPtrW(windowHandle, GWLP_WNDPROC);
  const LRESULT result = CallWindowProcW(previousProcedure, windowHandle, message, wParam, lParam);
  // Only the procedure this object installed is taken out; a later replacement stays.
  if (previousProcedure != DefWindowProcW && GetWindowLongPtrW(windowHandle, GWLP_WNDPROC) == ours) {
    SetWindowLongPtrW(windowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure));
  }
  stateFlags |= DESTROYED_BIT;
  return result;
}
