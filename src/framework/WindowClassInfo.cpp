#include "framework/WindowClassInfo.h"

#include "framework/ModuleState.h"
#include "framework/OwnedHandle.h"

namespace {

IconHandle LoadClassIcon(UINT resourceId, int size) {
  return IconHandle(
      static_cast<HICON>(LoadImageW(ModuleState::image.resourceInstance, MAKEINTRESOURCEW(resourceId),
                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// Copies the existing class's attributes over the record, keeping only its own procedure and
// name; false when no class of that name exists, neither the program's nor the system's.
bool TakeSuperclass(WindowClassInfo& info, HINSTANCE instance) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(instance, info.superclassName, &existing) &&
      !GetClassInfoExW(nullptr, info.superclassName, &existing)) {
    return false;
  }
  const WNDPROC procedure = info.wc.lpfnWndProc;
  const LPCWSTR name = info.wc.lpszClassName;
  info.wc = existing;
  info.superclassProcedure = existing.lpfnWndProc;
  info.wc.lpfnWndProc = procedure;
  info.wc.lpszClassName = name;
  return true;
}

// Runs under the window lock; false only when the superclass was not found.
bool Register(WindowClassInfo& info) {
  const HINSTANCE instance = ModuleState::image.instanceHandle;
  if (info.superclassName != nullptr) {
    if (!TakeSuperclass(info, instance)) return false;
  } else {
    info.wc.hCursor = LoadCursorW(info.systemCursor ? nullptr : instance, info.cursorId);
  }
  info.wc.hInstance = instance;
  info.wc.style &= ~CS_GLOBALCLASS;
  if (info.wc.lpszClassName == nullptr) {
    wsprintfW(info.autoName, L"Wnd:%p", static_cast<void*>(&info));
    info.wc.lpszClassName = info.autoName;
  }
  WNDCLASSEXW probe = info.wc;
  info.atom = static_cast<ATOM>(GetClassInfoExW(instance, info.wc.lpszClassName, &probe));
  if (info.atom != 0) return true;

  if (info.frameResourceId == 0) {
    info.atom = RegisterClassExW(&info.wc);
    return true;
  }
  // The icons belong to the class once it exists; they are given back only if it never does.
  IconHandle large = LoadClassIcon(info.frameResourceId, 32);
  IconHandle small = LoadClassIcon(info.frameResourceId, 16);
  WNDCLASSEXW withIcons = info.wc;
  withIcons.hIcon = large.get();
  withIcons.hIconSm = small.get();
  info.atom = RegisterClassExW(&withIcons);
  if (info.atom != 0) {
    info.wc = withIcons;
    large.release();
    small.release();
  }
  return true;
}

}  // namespace

ATOM RegisterWindowClass(WindowClassInfo& info, WNDPROC* superProc) {
  // Checked once without the lock and once under it, so racing threads register a class once.
  if (info.atom == 0) {
    LockScope scope(ModuleState::window.windowLock);
    if (info.atom == 0 && !Register(info)) return 0;
  }
  if (info.superclassName != nullptr) *superProc = info.superclassProcedure;
  return info.atom;
}
