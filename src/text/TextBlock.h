// TextBlock: the header of one reference-counted text allocation. The UTF-16 characters
// (capacity + 1 units, room for the terminator included) follow the header directly, so a
// text value holds only the character pointer and reaches the header at a fixed negative
// distance from it.
#pragma once

#include <windows.h>

#include <cstdint>

class TextManager;

// Packed to 4 so that on x86_64 too no padding separates the count from the characters: the
// header ends exactly where the text begins. Blocks start on heap alignment, so the manager
// pointer stays aligned.
#pragma pack(push, 4)
struct TextBlock {
  TextManager* manager;  // made the block, and frees it
  LONG length;           // units in use, terminator not counted
  LONG capacity;         // units that fit, terminator not counted
  LONG volatile refCount;

  // refCount of a block whose one holder has its buffer open: text written past the length
  // through the raw pointer must reach no other value, so the block is not shared until the
  // buffer is closed. A release still takes the count to 0 or below and frees the block.
  static constexpr LONG kOpenForWriting = -1;

  wchar_t* Chars() noexcept { return reinterpret_cast<wchar_t*>(this + 1); }

  static TextBlock* FromChars(wchar_t* chars) noexcept { return reinterpret_cast<TextBlock*>(chars) - 1; }
};
#pragma pack(pop)

static_assert(sizeof(TextBlock) == sizeof(void*) + 3 * sizeof(LONG) && sizeof(LONG) == 4,
              "the header is the manager pointer and three 32-bit fields, unpadded");

// Units allocated for a request of `length` characters, terminator included: the request
// rounded up so that the allocation is a whole number of 8-unit groups, which makes every
// capacity (this minus one) end in three set bits: 7, 15, 23, ...
constexpr std::int64_t BlockUnitsFor(std::int64_t length) { return (length + 8) & ~std::int64_t{7}; }
