#include "text/SharedText.h"

#include <algorithm>

#include <cstdint>
#include <limits>
#include <utility>

#include "text/StringResource.h"

namespace {

constexpr int kUnitSize = sizeof(wchar_t);
constexpr std::int64_t kMaxLength = (std::numeric_limits<int>::max)();

int CheckedLength(std::size_t length) {
  if (length > static_cast<std::size_t>(kMaxLength)) {
    RaiseHResult(E_INVALIDARG);
  }
  return static_cast<int>(length);
}

// The distance of `p` from `base` in units, read as unsigned: a pointer before `base` comes out
// huge. Computed on integers because the two pointers need not point into one object.
std::uintptr_t UnitOffset(const wchar_t* p, const wchar_t* base) {
  return (reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(base)) / sizeof(wchar_t);
}

// Whether a hit of the pattern starts at `at`. A pattern holds no NUL, so a hit never spans one
// of the text's embedded NULs, and one scan of the whole length finds exactly the hits that a
// search of each NUL-separated segment would. Inline, because a text of quotes has a hit at every
// unit, where a library call per hit would cost more than the work.
bool IsHitAt(const wchar_t* at, const wchar_t* end, const wchar_t* pattern, std::ptrdiff_t patternLength) {
  return *at == *pattern && end - at >= patternLength &&
         (patternLength == 1 ||
          wmemcmp(at + 1, pattern + 1, static_cast<std::size_t>(patternLength - 1)) == 0);
}

}  // namespace

// Delegating: once the empty value exists the object is constructed, so a failure below runs
// the destructor, which releases whatever block is held by then.
SharedText::SharedText(const wchar_t* textOrId) : SharedText() {
  if (textOrId == nullptr) {
    return;
  }
  if (IS_INTRESOURCE(textOrId)) {
    const UINT id = LOWORD(reinterpret_cast<std::uintptr_t>(textOrId));
    if (HINSTANCE instance = InstanceHoldingString(id, 0)) {
      LoadResourceString(instance, id);
    }
    return;
  }
  SetText(textOrId, CheckedLength(wcslen(textOrId)));
}

// x = x must keep x: with its buffer open, a copy of its own would free the open block.
SharedText& SharedText::operator=(const SharedText& other) {
  if (&other != this) {
    wchar_t* shared = other.Share();
    Release();
    chars = shared;
  }
  return *this;
}

// The characters a copy of this value is to hold: the same block, or, while the buffer is open,
// a block of the copy's own with the text as it stands now.
wchar_t* SharedText::Share() const {
  TextBlock* block = Block();
  if (block->refCount != TextBlock::kOpenForWriting) {
    InterlockedIncrement(&block->refCount);
    return chars;
  }
  TextBlock* copy = block->manager->ManagerForCopy()->AllocateBlock(block->length, kUnitSize);
  if (copy == nullptr) {
    RaiseOutOfMemory();
  }
  // The buffer's own terminator may have been overwritten already.
  wmemcpy(copy->Chars(), chars, static_cast<std::size_t>(block->length));
  copy->Chars()[block->length] = 0;
  copy->length = block->length;
  return copy->Chars();
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  std::swap(chars, other.chars);
  return *this;
}

// A small value is text here, never a resource id.
SharedText& SharedText::Assign(const wchar_t* text) {
  if (text == nullptr) {
    SetText(nullptr, 0);
  } else {
    SetText(text, CheckedLength(wcslen(text)));
  }
  return *this;
}

void SharedText::SetText(const wchar_t* source, int count) {
  if (count == 0) {
    Clear();
    return;
  }
  // A negative count would reach the copy below as a huge size.
  if (source == nullptr || count < 0) {
    RaiseHResult(E_INVALIDARG);
  }
  // The source may be a piece of this very text, and the block may move or be copied below;
  // its offset survives either, its address does not.
  const int oldLength = Length();
  const std::uintptr_t offset = UnitOffset(source, chars);
  EnsureWritable(count);
  if (offset <= static_cast<std::uintptr_t>(oldLength)) {
    wmemmove(chars, chars + offset, static_cast<std::size_t>(count));
  } else {
    wmemcpy(chars, source, static_cast<std::size_t>(count));
  }
  CommitLength(count);
}

// A value that owns an empty private block keeps it, and its capacity with it.
void SharedText::Clear() noexcept {
  if (Length() == 0) {
    return;
  }
  TextManager* manager = Block()->manager;
  Release();
  chars = manager->AcquireEmptyBlock()->Chars();
}

// Whatever the caller wrote over the old terminator, the old length must read as a text again.
// A shared block was never opened for writing, so it is not touched.
void SharedText::RefuseLength() {
  TextBlock* block = Block();
  if (block->refCount == 1) {
    chars[block->length] = 0;
  }
  RaiseHResult(E_INVALIDARG);
}

// Another value holds the block, so the new length goes into a private copy of it; a length of
// 0 needs none.
void SharedText::CommitShared(int n) {
  if (n == 0) {
    Clear();
    return;
  }
  GrowOrUnshare(n);
  Block()->length = n;
  chars[n] = 0;
}

void SharedText::GrowOrUnshare(int n) {
  TextBlock* block = Block();
  if (n < block->length) {
    n = block->length;
  }
  if (block->refCount > 1) {
    Unshare(n);
    return;
  }
  if (block->capacity < n) {
    // Doubling up to 1024, then at least 1024 more, and half again once that is larger: a
    // fixed step alone would copy a moving block over and over and make appends quadratic.
    // Computed wide so that the step near the top of the range cannot overflow.
    const std::int64_t capacity = block->capacity;
    std::int64_t grown =
        capacity <= 1024 ? capacity * 2 : capacity + std::max<std::int64_t>(1024, capacity / 2);
    if (grown > kMaxLength) {
      grown = kMaxLength;
    }
    if (grown < n) {
      grown = n;
    }
    TextBlock* resized = block->manager->ResizeBlock(block, static_cast<int>(grown), kUnitSize);
    if (resized == nullptr) {
      RaiseOutOfMemory();
    }
    chars = resized->Chars();
  }
}

// Only reached with n at least the current length, so the terminator is always copied.
void SharedText::Unshare(int n) {
  TextBlock* old = Block();
  const int oldLength = old->length;
  TextBlock* copy = old->manager->ManagerForCopy()->AllocateBlock(n, kUnitSize);
  if (copy == nullptr) {
    RaiseOutOfMemory();
  }
  // Wide: at the top of the range the count with its terminator does not fit an int.
  wmemcpy(copy->Chars(), old->Chars(), static_cast<std::size_t>(oldLength < n ? oldLength : n) + 1);
  copy->length = oldLength;
  Release();
  chars = copy->Chars();
}

void SharedText::Release() noexcept {
  TextBlock* block = Block();
  if (InterlockedDecrement(&block->refCount) <= 0) {
    block->manager->FreeBlock(block);
  }
}

int SharedText::ReplaceAll(const wchar_t* pattern, const wchar_t* replacement) {
  if (pattern == nullptr || *pattern == 0) {
    return 0;
  }
  const std::int64_t patternLength = static_cast<std::int64_t>(wcslen(pattern));
  const std::int64_t replacementLength =
      replacement == nullptr ? 0 : static_cast<std::int64_t>(wcslen(replacement));

  // Counting pass, over the whole length: embedded NULs are crossed.
  const int oldLength = Length();
  int count = 0;
  for (const wchar_t *at = chars, *end = chars + oldLength; at < end;) {
    if (IsHitAt(at, end, pattern, static_cast<std::ptrdiff_t>(patternLength))) {
      ++count;
      at += patternLength;
    } else {
      ++at;
    }
  }
  if (count == 0) {
    return 0;
  }
  const std::int64_t change = replacementLength - patternLength;
  if (change > 0 && change > (kMaxLength - oldLength) / count) {
    RaiseOutOfMemory();
  }
  const int newLength = static_cast<int>(oldLength + change * count);

  // A pattern or replacement taken from this text would be moved or overwritten by the rewrite
  // below; such a one is copied first, from the same manager.
  TextManager& manager = *Block()->manager;
  const std::uintptr_t bufferUnits = static_cast<std::uintptr_t>(Block()->capacity) + 1;
  SharedText patternCopy(manager);
  SharedText replacementCopy(manager);
  if (UnitOffset(pattern, chars) < bufferUnits) {
    pattern = patternCopy.Assign(pattern).Chars();
  }
  if (replacement != nullptr && UnitOffset(replacement, chars) < bufferUnits) {
    replacement = replacementCopy.Assign(replacement).Chars();
  }
  EnsureWritable(newLength > oldLength ? newLength : oldLength);

  // Rewrite pass, front to back, each unit moved once: moving every rest of the text once per
  // hit would cost length x hits. A longer replacement first moves the old text, terminator
  // included, to the end of the new one, so that writing from the front never catches up with
  // reading: after k of the hits the writer is k x change units on from where the hit was
  // read, and the reader is count x change on.
  wchar_t* const buffer = chars;
  const std::size_t shift = change > 0 ? static_cast<std::size_t>(change * count) : 0;
  if (shift != 0) {
    wmemmove(buffer + shift, buffer, static_cast<std::size_t>(oldLength) + 1);
  }
  const wchar_t* read = buffer + shift;
  const wchar_t* const end = read + oldLength;
  wchar_t* write = buffer;
  while (read < end) {
    if (IsHitAt(read, end, pattern, static_cast<std::ptrdiff_t>(patternLength))) {
      if (replacementLength > 0) {
        wmemcpy(write, replacement, static_cast<std::size_t>(replacementLength));
      }
      write += replacementLength;
      read += patternLength;
    } else {
      *write++ = *read++;
    }
  }
  CommitLength(newLength);
  return count;
}

bool SharedText::LoadResourceString(HINSTANCE instance, UINT id) {
  HRSRC block = FindResourceW(instance, StringBlockName(id), RT_STRING);
  if (block == nullptr) {
    return false;
  }
  const WORD* entry = LocateStringEntry(instance, block, id);
  if (entry == nullptr) {
    return false;
  }
  const int length = entry[0];
  EnsureWritable(length);
  wmemcpy(chars, reinterpret_cast<const wchar_t*>(entry + 1), static_cast<std::size_t>(length));
  CommitLength(length);
  return true;
}
