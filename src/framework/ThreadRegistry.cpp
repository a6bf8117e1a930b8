#include "framework/ThreadRegistry.h"

#include <algorithm>
#include <cstdlib>

#include "framework/ContractViolation.h"

namespace {

// Resizes one array to exactly count elements. A shrink to zero frees the block; a failed
// shrink keeps the larger block, which is still valid for the smaller count.
template <typename T>
bool ResizeExactly(T*& array, int count) {
  if (count == 0) {
    std::free(array);
    array = nullptr;
    return true;
  }
  // NOLINTNEXTLINE(bugprone-sizeof-expression): T is the element type, a pointer for the pumps
  void* resized = std::realloc(array, static_cast<size_t>(count) * sizeof(T));
  if (resized == nullptr) return false;
  array = static_cast<T*>(resized);
  return true;
}

}  // namespace

ThreadRegistry::~ThreadRegistry() {
  std::free(keys);
  std::free(values);
}

BOOL ThreadRegistry::Add(DWORD threadId, MessagePump* pump) {
  if (!ResizeExactly(keys, count + 1)) return FALSE;
  if (!ResizeExactly(values, count + 1)) return FALSE;
  keys[count] = threadId;  // NOLINT(clang-analyzer-core.NullDereference): count is never negative
  values[count] = pump;
  ++count;
  return TRUE;
}

BOOL ThreadRegistry::Remove(DWORD threadId) {
  int index = 0;
  while (index < count && keys[index] != threadId) ++index;
  if (index == count) return FALSE;
  const int later = count - index - 1;
  if (later > 0) {
    std::copy(keys + index + 1, keys + count, keys + index);
    std::copy(values + index + 1, values + count, values + index);
  }
  ResizeExactly(keys, count - 1);
  ResizeExactly(values, count - 1);
  --count;
  return TRUE;
}

DWORD ThreadRegistry::KeyAt(int index) const {
  if (index < 0 || index >= count) RaiseContractViolation(EXCEPTION_ARRAY_BOUNDS_EXCEEDED);
  return keys[index];
}

MessagePump* ThreadRegistry::ValueAt(int index) const {
  if (index < 0 || index >= count) RaiseContractViolation(EXCEPTION_ARRAY_BOUNDS_EXCEEDED);
  return values[index];
}
