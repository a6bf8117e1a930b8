// Test memory that ends where an inaccessible page begins: any read or write past its end
// faults instead of passing unnoticed. GuardedAllocator hands out text blocks placed that way.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>

#include "text/HeapAllocator.h"
#include "text/TextManager.h"

class GuardedBytes {
 public:
  explicit GuardedBytes(std::size_t size) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const std::size_t page = info.dwPageSize;
    const std::size_t pages = (size + page - 1) / page + 1;
    base = static_cast<BYTE*>(VirtualAlloc(nullptr, pages * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old;
    VirtualProtect(base + (pages - 1) * page, page, PAGE_NOACCESS, &old);
    data = base + (pages - 1) * page - size;
  }
  ~GuardedBytes() { VirtualFree(base, 0, MEM_RELEASE); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  BYTE* data;

 private:
  BYTE* base;
};

// Growth is refused: a block stays where it was placed.
class GuardedAllocator : public HeapAllocator {
 public:
  void* AllocBytes(std::size_t bytes) noexcept override {
    auto guarded = std::make_unique<GuardedBytes>(bytes);
    void* data = guarded->data;
    blocks[data] = std::move(guarded);
    return data;
  }
  void* ReallocBytes(void*, std::size_t) noexcept override { return nullptr; }
  void FreeBytes(void* pointer) noexcept override { blocks.erase(pointer); }

 private:
  std::map<void*, std::unique_ptr<GuardedBytes>> blocks;
};

struct GuardedTextHeap {
  GuardedAllocator allocator;
  TextManager manager{&allocator};
};
