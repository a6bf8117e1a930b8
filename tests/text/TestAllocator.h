// An allocator for text tests: counts what it hands out and refuses on demand, so that tests
// can observe allocations and make the heap fail without touching the process-wide manager.
#pragma once

#include <cstddef>
#include <cstring>

#include "text/HeapAllocator.h"
#include "text/TextManager.h"

class TestAllocator : public HeapAllocator {
 public:
  // A fresh block is filled as a debug heap fills it: Wine's heap often hands out zeroed pages,
  // which would pass for a terminator that was never written.
  void* AllocBytes(std::size_t bytes) noexcept override {
    lastBytes = bytes;
    ++allocations;
    void* block = failing || bytes > largest ? nullptr : HeapAllocator::AllocBytes(bytes);
    if (block != nullptr) std::memset(block, 0xCD, bytes);
    return block;
  }
  void* ReallocBytes(void* pointer, std::size_t bytes) noexcept override {
    lastBytes = bytes;
    ++allocations;
    return failing || bytes > largest ? nullptr : HeapAllocator::ReallocBytes(pointer, bytes);
  }
  void FreeBytes(void* pointer) noexcept override {
    ++frees;
    HeapAllocator::FreeBytes(pointer);
  }

  bool failing = false;
  // Larger requests are refused, as a real heap refuses gigabytes.
  std::size_t largest = static_cast<std::size_t>(-1);
  int allocations = 0;
  int frees = 0;
  std::size_t lastBytes = 0;
};

// A manager over its own TestAllocator; values built with `manager` draw on it.
struct TestTextHeap {
  TestAllocator allocator;
  TextManager manager{&allocator};
};
