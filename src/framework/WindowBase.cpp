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

// A window with no object to attach must not keep the first-message procedure: its next message
// would take the record of whatever framework window this thread creates next.
LRESULT WithoutObject(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

const void* WindowBase::InstanceProcedure() { return reinterpret_cast<const void*>(InstanceWindowProc); }

HWND WindowBase::CreateWithAtom(HWND parent, const RECT* rect, LPCWSTR title, DWORD style, DWORD exStyle,
                                HMENU menuOrId, ATOM atom, void* param) {
  if (atom == 0) return nullptr;
  PushCreationRecord(&ModuleState::window, &creation, static_cast<WindowBase*>(this));
  if (menuOrId == nullptr && (style & WS_CHILD) != 0) menuOrId = reinterpret_cast<HMENU>(this);
  const RECT bounds = rect != nullptr ? *rect : RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
  HWND window = CreateWindowExW(exStyle, MAKEINTATOM(atom), title, style, bounds.left, bounds.top,
                                Extent(bounds.left, bounds.right), Extent(bounds.top, bounds.bottom), parent,
                                menuOrId, ModuleState::image.instanceHandle, param);
  // Only a first message through FirstWindowMessage takes the record; a failed creation, or a
  // class whose procedure is another, leaves it listed after this object may have died.
  ForgetCreationRecord(&ModuleState::window, &creation);
  return window;
}

HWND WindowBase::CreateOfClass(WindowClassInfo& info, HWND parent, const RECT* rect, LPCWSTR title,
                               DWORD style, DWORD exStyle, HMENU menuOrId, void* param) {
  WNDPROC procedure = DefWindowProcW;
  const ATOM atom = RegisterWindowClass(info, &procedure);
  // A superclass's procedure serves only a window of that class: a creation that fails must not
  // leave it as the default processing of this object's next window, of whatever class.
  previousProcedure = atom != 0 ? procedure : DefWindowProcW;
  const HWND window = CreateWithAtom(parent, rect, title, style != 0 ? style : kDefaultStyle,
                                     exStyle != 0 ? exStyle : kDefaultExStyle, menuOrId, atom, param);
  if (window == nullptr && windowHandle == nullptr) previousProcedure = DefWindowProcW;
  return window;
}

BOOL WindowBase::SubclassControl(HWND window) {
  thunk.Init(InstanceProcedure(), static_cast<WindowBase*>(this));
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
  if (object == nullptr) return WithoutObject(window, message, wParam, lParam);
  object->windowHandle = window;
  const void* procedure = nullptr;
  try {
    procedure = object->InstanceProcedure();
  } catch (...) {
    object->windowHandle = nullptr;
    return WithoutObject(window, message, wParam, lParam);
  }
  object->thunk.Init(procedure, object);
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
  if (self->IsLastMessageDone()) {
    // Detached, the object may be created again as a window of its own class, whose default
    // processing is DefWindowProcW, not the control's or superclass's procedure it had.
    self->previousProcedure = DefWindowProcW;
    self->Finish();
  }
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
