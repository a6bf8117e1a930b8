#include "framework/CommonControls.h"

#include "framework/OwnedHandle.h"

namespace {

template <typename Function>
Function EntryPoint(const char* name) noexcept {
  const HMODULE library = CommonControlsLibrary();
  if (library == nullptr) return nullptr;
  // Through the generic function pointer type, which a cast to any other function type accepts.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

HMODULE CommonControlsLibrary() noexcept {
  // Freed only after the program's last window is gone: statics end after wWinMain returns.
  static const ModuleHandle library(LoadLibraryW(L"comctl32.dll"));
  return library.get();
}

BOOL InitCommonControlsAtRunTime(const INITCOMMONCONTROLSEX* controls) noexcept {
  static const auto function = EntryPoint<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>("InitCommonControlsEx");
  return function != nullptr && function(controls);
}

BOOL TrackMouseEventAtRunTime(TRACKMOUSEEVENT* record) noexcept {
  static const auto function = EntryPoint<BOOL(WINAPI*)(TRACKMOUSEEVENT*)>("_TrackMouseEvent");
  return function != nullptr && function(record);
}
