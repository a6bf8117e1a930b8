// Watches the C run-time heap while it lives: every block that malloc, realloc or free hands out
// or takes back through the program's import slots, which the framework's own calls and the
// C++ run time's operator new share. A test sees a block kept or one freed twice. Blocks taken
// before the watch began are not counted when they are freed.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "ImportSlot.h"

DECLARE_CRT_IMPORT_SLOT(crtMallocSlot, malloc);
DECLARE_CRT_IMPORT_SLOT(crtReallocSlot, realloc);
DECLARE_CRT_IMPORT_SLOT(crtFreeSlot, free);

class HeapBlocks {
 public:
  HeapBlocks() {
    watching = this;
    PatchImport(crtMallocSlot, Malloc);
    PatchImport(crtReallocSlot, Realloc);
    PatchImport(crtFreeSlot, Free);
  }
  ~HeapBlocks() { Stop(); }
  HeapBlocks(const HeapBlocks&) = delete;
  HeapBlocks& operator=(const HeapBlocks&) = delete;

  // Ends the watch, before a test's assertions allocate.
  void Stop() {
    if (watching != this) return;
    PatchImport(crtMallocSlot, real.malloc);
    PatchImport(crtReallocSlot, real.realloc);
    PatchImport(crtFreeSlot, real.free);
    watching = nullptr;
  }

  // Blocks taken during the watch and not given back.
  int Outstanding() const { return liveCount; }
  // Frees of a block already given back during the watch, or more blocks than the watch holds.
  int Faults() const { return faults; }

 private:
  static constexpr int kCapacity = 64;

  struct Functions {
    decltype(&std::malloc) malloc;
    decltype(&std::realloc) realloc;
    decltype(&std::free) free;
  };
  // As the loader filled the slots, read before any patch.
  static inline const Functions real = {crtMallocSlot, crtReallocSlot, crtFreeSlot};
  static inline HeapBlocks* watching = nullptr;

  static void* Malloc(size_t bytes) {
    void* block = real.malloc(bytes);
    watching->Taken(block);
    return block;
  }
  static void* Realloc(void* old, size_t bytes) {
    void* block = real.realloc(old, bytes);
    // A failed resize keeps the old block; one to size 0 frees it.
    if (block != nullptr || bytes == 0) {
      watching->Given(old);
      watching->Taken(block);
    }
    return block;
  }
  static void Free(void* block) {
    watching->Given(block);
    real.free(block);
  }

  void Taken(void* block) {
    if (block == nullptr) return;
    for (int i = 0; i < givenCount; ++i) {
      if (given[i] == block) given[i] = given[--givenCount];
    }
    if (liveCount == kCapacity) {
      ++faults;
      return;
    }
    live[liveCount++] = block;
  }
  void Given(void* block) {
    if (block == nullptr) return;
    for (int i = 0; i < liveCount; ++i) {
      if (live[i] != block) continue;
      live[i] = live[--liveCount];
      if (givenCount < kCapacity) given[givenCount++] = block;
      return;
    }
    for (int i = 0; i < givenCount; ++i) {
      if (given[i] == block) ++faults;
    }
  }

  void* live[kCapacity] = {};
  int liveCount = 0;
  void* given[kCapacity] = {};
  int givenCount = 0;
  int faults = 0;
};
