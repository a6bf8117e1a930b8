#include "framework/CommonControls.h"

#include <atomic>

#include "framework/OwnedHandle.h"

namespace {

// Loaded by the first caller. A caller that races it loads the library too, which only counts
// one more reference, and that reference goes with its owner. No function-level static: its
// guard would pull the runtime's locking into the image.
class LoadedLibrary {
 public:
  constexpr LoadedLibrary() = default;
  // After wWinMain has returned, so after the program's last window is gone.
  ~LoadedLibrary() { ModuleHandle owner(module.exchange(nullptr)); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  HMODULE Get() noexcept {
    HMODULE current = module.load();
    if (current != nullptr) return current;
    ModuleHandle loaded(LoadLibraryW(L"comctl32.dll"));
    if (!loaded) return nullptr;
    if (module.compare_exchange_strong(current, loaded.get())) return loaded.release();
    return current;
  }

 private:
  std::atomic<HMODULE> module{nullptr};
};

LoadedLibrary commonControls;

template <typename Function>
Function EntryPoint(const char* name) noexcept {
  const HMODULE library = commonControls.Get();
  if (library == nullptr) return nullptr;
  // Through the generic function pointer type, which a cast to any other function type accepts.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

BOOL InitCommonControlsAtRunTime(const INITCOMMONCONTROLSEX* controls) noexcept {
  const auto function = EntryPoint<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>("InitCommonControlsEx");
  return function != nullptr && function(controls);
}

BOOL TrackMouseEventAtRunTime(TRACKMOUSEEVENT* record) noexcept {
  const auto function = EntryPoint<BOOL(WINAPI*)(TRACKMOUSEEVENT*)>("_TrackMouseEvent");
  return function != nullptr && function(record);
}
