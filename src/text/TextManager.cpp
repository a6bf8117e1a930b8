#include "text/TextManager.h"

#include <cstdint>
#include <limits>

namespace {

// Bytes for a block of `length` characters, or 0 when the request cannot be represented (a
// negative length, or one whose byte count overflows); 0 makes the caller report no memory
// rather than allocating a short block.
std::size_t BlockBytesFor(int length, int unitSize) noexcept {
  if (length < 0 || unitSize <= 0) {
    return 0;
  }
  // Any int length gives a capacity that still fits in 32 bits; only the byte count can
  // overflow, in a 32-bit process.
  const auto units = static_cast<std::uint64_t>(BlockUnitsFor(length));
  const std::uint64_t limit = ((std::numeric_limits<std::size_t>::max)() - sizeof(TextBlock)) / unitSize;
  if (units > limit) {
    return 0;
  }
  return sizeof(TextBlock) + static_cast<std::size_t>(units) * static_cast<std::size_t>(unitSize);
}

}  // namespace

TextManager::TextManager(HeapAllocator* allocator) noexcept
    : allocator(allocator), emptyBlock{{this, 0, 0, 2}, {0, 0}} {}

TextBlock* TextManager::AllocateBlock(int length, int unitSize) noexcept {
  const std::size_t bytes = BlockBytesFor(length, unitSize);
  if (bytes == 0) {
    return nullptr;
  }
  auto* block = static_cast<TextBlock*>(allocator->AllocBytes(bytes));
  if (block == nullptr) {
    return nullptr;
  }
  block->manager = this;
  block->length = 0;
  block->refCount = 1;
  block->capacity = static_cast<LONG>(BlockUnitsFor(length) - 1);
  return block;
}

void TextManager::FreeBlock(TextBlock* block) noexcept { allocator->FreeBytes(block); }

TextBlock* TextManager::ResizeBlock(TextBlock* block, int length, int unitSize) noexcept {
  const std::size_t bytes = BlockBytesFor(length, unitSize);
  if (bytes == 0) {
    return nullptr;
  }
  auto* resized = static_cast<TextBlock*>(allocator->ReallocBytes(block, bytes));
  if (resized == nullptr) {
    return nullptr;
  }
  resized->capacity = static_cast<LONG>(BlockUnitsFor(length) - 1);
  return resized;
}

TextBlock* TextManager::AcquireEmptyBlock() noexcept {
  InterlockedIncrement(&emptyBlock.header.refCount);
  return &emptyBlock.header;
}

TextManager* TextManager::ManagerForCopy() noexcept { return this; }

// Blocks still alive at process exit are deliberately left alone.
TextManager::~TextManager() = default;
