// HeapAllocator: the byte allocator beneath every text block, a thin layer over one Win32 heap.
// Its virtual operations form the allocator's table in a fixed slot order (AllocBytes,
// FreeBytes, ReallocBytes, BytesOf, destructor); a derived allocator may replace any of them.
// Failures come back as null, never as structured exceptions.
#pragma once

#include <windows.h>

#include <cstddef>

class HeapAllocator {
 public:
  // The process-wide allocator: the process heap, which it must never destroy.
  HeapAllocator() noexcept;
  HeapAllocator(const HeapAllocator&) = delete;
  HeapAllocator& operator=(const HeapAllocator&) = delete;

  virtual void* AllocBytes(std::size_t bytes) noexcept;
  virtual void FreeBytes(void* pointer) noexcept;
  virtual void* ReallocBytes(void* pointer, std::size_t bytes) noexcept;
  virtual std::size_t BytesOf(void* pointer) noexcept;
  virtual ~HeapAllocator();

 private:
  HANDLE heap;
  bool ownsHeap;
};
