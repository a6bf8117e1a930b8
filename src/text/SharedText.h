// SharedText: the program's UTF-16 string value. It is one pointer to NUL-terminated characters
// that live in a reference-counted TextBlock, whose header sits right before them; empty values
// share the manager's static empty block and never allocate. A write into a block that another
// value also holds first makes a private copy. Failures raise HResultError: E_OUTOFMEMORY when a
// block cannot be made (the value keeps its old contents), E_INVALIDARG for an impossible length.
#pragma once

#include <windows.h>

#include <cwchar>

#include "text/HResultError.h"
#include "text/TextBlock.h"
#include "text/TextManager.h"

class SharedText {
 public:
  SharedText() noexcept : SharedText(ProcessTextManager()) {}
  // An empty value whose blocks come from `manager`; a value keeps drawing on the manager of the
  // block it holds, so this decides where all its later blocks come from.
  explicit SharedText(TextManager& manager) noexcept : chars(manager.AcquireEmptyBlock()->Chars()) {}
  // Either a NUL-terminated text or, below 0x10000, a string-resource id (MAKEINTRESOURCEW).
  explicit SharedText(const wchar_t* textOrId);
  ~SharedText() { Release(); }

  // Copies are allowed because they are cheap and sound: a copy shares the block through an
  // atomic increment of its count, and every write path already unshares a block held twice.
  // Only a copy of a value whose buffer is open gets a block of its own, with the text as it
  // stands then, and so may raise E_OUTOFMEMORY. A value is never null: a value moved from by
  // construction holds the empty block, which costs an atomic increment and no allocation; one
  // moved from by assignment holds what the target held.
  SharedText(const SharedText& other) : chars(other.Share()) {}
  SharedText(SharedText&& other) noexcept : chars(other.chars) {
    other.chars = other.Block()->manager->AcquireEmptyBlock()->Chars();
  }
  SharedText& operator=(const SharedText& other);
  SharedText& operator=(SharedText&& other) noexcept;

  SharedText& Assign(const wchar_t* text);
  void SetText(const wchar_t* source, int count);
  void Clear() noexcept;
  int ReplaceAll(const wchar_t* pattern, const wchar_t* replacement);
  bool LoadResourceString(HINSTANCE instance, UINT id);

  int Length() const noexcept { return Block()->length; }
  // Valid until the next operation that modifies the value.
  const wchar_t* Chars() const noexcept { return chars; }

  // At least minLength + 1 units may be written before CloseBuffer; until then a copy of the
  // value gets a block of its own.
  wchar_t* OpenBuffer(int minLength) {
    EnsureWritable(minLength);
    Block()->refCount = TextBlock::kOpenForWriting;
    return chars;
  }
  // -1 takes the length of the NUL-terminated text in the buffer. The search stops at the end of
  // the buffer, so a caller that wrote no terminator gets E_INVALIDARG instead of a read past it;
  // the value then keeps its old length, terminated again. Without an open buffer nothing can
  // have been written past the text, so a length above it is refused the same way.
  void CloseBuffer(int newLength = -1) {
    TextBlock* block = Block();
    const bool open = block->refCount == TextBlock::kOpenForWriting;
    if (open) {
      block->refCount = 1;
    }
    if (newLength == -1) {
      newLength = static_cast<int>(wcsnlen(chars, static_cast<size_t>(block->capacity) + 1));
    }
    if (!open && newLength > block->length) {
      RefuseLength();
    }
    CommitLength(newLength);
  }

 private:
  TextBlock* Block() const noexcept { return TextBlock::FromChars(chars); }

  // The test before every write, inline so that appending a unit at a time stays cheap.
  void EnsureWritable(int n) {
    const TextBlock* block = Block();
    if (block->refCount > 1 || block->capacity < n) {
      GrowOrUnshare(n);
    }
  }
  void CommitLength(int n) {
    TextBlock* block = Block();
    if (n < 0 || n > block->capacity) {
      RefuseLength();
    }
    if (block->refCount > 1) {
      CommitShared(n);
      return;
    }
    block->length = n;
    chars[n] = 0;
  }
  wchar_t* Share() const;
  [[noreturn]] void RefuseLength();
  void CommitShared(int n);
  void GrowOrUnshare(int n);
  void Unshare(int n);
  void Release() noexcept;

  wchar_t* chars;
};
