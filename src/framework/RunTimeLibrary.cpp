#include "framework/RunTimeLibrary.h"

#include "framework/OwnedHandle.h"

RunTimeLibrary::~RunTimeLibrary() { ModuleHandle owner(module.exchange(nullptr)); }

// A caller that races the first one loads the library too, which only counts one more
// reference, and that reference goes with its owner. No function-level static: its guard would
// pull the runtime's locking into the image.
HMODULE RunTimeLibrary::Load() noexcept {
  HMODULE current = module.load();
  if (current != nullptr) return current;
  ModuleHandle loaded(LoadLibraryW(name));
  if (!loaded) return nullptr;
  if (module.compare_exchange_strong(current, loaded.get())) return loaded.release();
  return current;
}
