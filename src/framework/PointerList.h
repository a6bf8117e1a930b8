// PointerList: a small growable list of pointers that are not owned, for the message pump's
// filters and idle tasks.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/ContractViolation.h"

// The pump's lists hold a handful of pointers. std::vector's growth path would link libstdc++'s
// length-error throwers, and the string and locale code behind them, into the product: about a
// quarter of its size for this one use.
template <typename T>
class PointerList {
 public:
  PointerList() = default;
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;
  ~PointerList() { std::free(items); }

  size_t size() const { return count; }
  // An index past the end raises EXCEPTION_ARRAY_BOUNDS_EXCEEDED.
  T* operator[](size_t index) const {
    if (index >= count) RaiseContractViolation(EXCEPTION_ARRAY_BOUNDS_EXCEEDED);
    return items[index];
  }

  // FALSE only when memory runs out; the list is then unchanged.
  BOOL Append(T* item) {
    if (count == capacity) {
      const size_t grown = capacity == 0 ? 4 : capacity * 2;
      if (grown > SIZE_MAX / sizeof(T*)) return FALSE;
      void* moved = std::realloc(items, grown * sizeof(T*));
      if (moved == nullptr) return FALSE;
      items = static_cast<T**>(moved);
      capacity = grown;
    }
    items[count++] = item;
    return TRUE;
  }

  // Takes out the entry of `item` added last; FALSE when there is none.
  BOOL RemoveNewest(T* item) {
    for (size_t i = count; i-- > 0;) {
      if (items[i] != item) continue;
      for (size_t j = i + 1; j < count; ++j) items[j - 1] = items[j];
      --count;
      return TRUE;
    }
    return FALSE;
  }

 private:
  T** items = nullptr;
  size_t count = 0;
  size_t capacity = 0;
};
