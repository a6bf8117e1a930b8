// A system library bound when first called instead of through the import table, so that a copy
// of the program that never calls it does not pay for its load: a second copy only hands its
// text over. Entry points are looked up on each call; the callers are rare (start-up, a hover,
// a failed lookup).
#pragma once

#include <windows.h>

#include <atomic>

class RunTimeLibrary {
 public:
  explicit constexpr RunTimeLibrary(const wchar_t* name) : name(name) {}
  // When the process's statics end, after wWinMain has returned and its windows are gone.
  ~RunTimeLibrary();
  RunTimeLibrary(const RunTimeLibrary&) = delete;
  RunTimeLibrary& operator=(const RunTimeLibrary&) = delete;

  // The entry point `procedure`, a name or an ordinal (MAKEINTRESOURCEA), loading the library on
  // the first call; null when the library or the entry point is missing.
  template <typename Function>
  Function EntryPoint(const char* procedure) noexcept {
    const HMODULE library = Load();
    if (library == nullptr) return nullptr;
    // Through the generic function pointer type, which a cast to any other function type accepts.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, procedure)));
  }

 private:
  HMODULE Load() noexcept;

  const wchar_t* name;
  std::atomic<HMODULE> module{nullptr};
};
