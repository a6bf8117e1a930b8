/*
 * Implements each allocator operation as a direct call on one Win32 heap. The default-constructed
 * allocator uses the process heap and never destroys it.
 */
#include "text/HeapAllocator.h"

HeapAllocator::HeapAllocator() noexcept : heap(GetProcessHeap()), ownsHeap(false) {}

// No heap flags: memory is not zeroed and failures are reported as null.
void* HeapAllocator::AllocBytes(std::size_t bytes) noexcept { return HeapAlloc(heap, 0, bytes); }

void HeapAllocator::FreeBytes(void* pointer) noexcept {
  if (pointer != nullptr) {
    HeapFree(heap, 0, pointer);
  }
}

void* HeapAllocator::ReallocBytes(void* pointer, std::size_t bytes) noexcept {
  // A null pointer becomes a fresh allocation, as with realloc, instead of being passed to
  // HeapReAlloc.
  if (pointer == nullptr) {
    return AllocBytes(bytes);
  }
  return HeapReAlloc(heap, 0, pointer, bytes);
}

std::size_t HeapAllocator::BytesOf(void* pointer) noexcept { return HeapSize(heap, 0, pointer); }

HeapAllocator::~HeapAllocator() {
  if (ownsHeap) {
    HeapDestroy(heap);
  }
}
