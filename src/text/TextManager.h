// TextManager: makes, resizes and frees text blocks through a HeapAllocator, and owns the
// static empty block that every empty text shares. Its virtual operations form the manager's
// table in a fixed slot order (AllocateBlock, FreeBlock, ResizeBlock, AcquireEmptyBlock,
// ManagerForCopy, destructor). One process-wide instance exists from static initialisation on;
// a value constructed with another manager (a test's failing allocator, say) keeps using it.
#pragma once

#include "text/HeapAllocator.h"
#include "text/TextBlock.h"

#include <cstddef>

class TextManager {
 public:
  explicit TextManager(HeapAllocator* allocator) noexcept;
  TextManager(const TextManager&) = delete;
  TextManager& operator=(const TextManager&) = delete;

  // Null when the allocator refuses; raising is the caller's business.
  virtual TextBlock* AllocateBlock(int length, int unitSize) noexcept;
  virtual void FreeBlock(TextBlock* block) noexcept;
  virtual TextBlock* ResizeBlock(TextBlock* block, int length, int unitSize) noexcept;
  virtual TextBlock* AcquireEmptyBlock() noexcept;
  virtual TextManager* ManagerForCopy() noexcept;
  virtual ~TextManager();

 private:
  // The empty block lives inside the manager, never on the heap. Its count starts at 2 so that
  // no release can bring it to 0 and every write sees it as shared and copies.
  struct EmptyBlock {
    TextBlock header;
    wchar_t chars[2];
  };
  static_assert(offsetof(EmptyBlock, chars) == sizeof(TextBlock), "no gap before the characters");

  HeapAllocator* allocator;
  EmptyBlock emptyBlock;
};

// The process-wide manager, built during static initialisation over the process heap.
TextManager& ProcessTextManager() noexcept;
