#include "text/StringResource.h"

#include <cstdint>

#include "framework/ModuleState.h"

// Bounds are compared as byte counts remaining, never by forming pointers past the end. A length
// prefix must fit whole before it is read, and the chosen entry's characters must fit too: a
// truncated block must not hand out characters that lie beyond it.
const WORD* StringEntryInBlock(const void* data, DWORD size, UINT id) {
  const auto* position = static_cast<const BYTE*>(data);
  std::uintptr_t remaining = size;
  for (UINT k = id % 16; k > 0; --k) {
    if (remaining < sizeof(WORD)) {
      return nullptr;
    }
    const std::uintptr_t entryBytes =
        sizeof(WORD) + std::uintptr_t{*reinterpret_cast<const WORD*>(position)} * 2;
    if (entryBytes > remaining) {
      return nullptr;
    }
    position += entryBytes;
    remaining -= entryBytes;
  }
  if (remaining < sizeof(WORD)) {
    return nullptr;
  }
  const WORD length = *reinterpret_cast<const WORD*>(position);
  if (length == 0 || sizeof(WORD) + std::uintptr_t{length} * 2 > remaining) {
    return nullptr;
  }
  return reinterpret_cast<const WORD*>(position);
}

const WORD* LocateStringEntry(HINSTANCE instance, HRSRC resource, UINT id) {
  HGLOBAL handle = LoadResource(instance, resource);
  if (handle == nullptr) {
    return nullptr;
  }
  const void* data = LockResource(handle);
  if (data == nullptr) {
    return nullptr;
  }
  return StringEntryInBlock(data, SizeofResource(instance, resource), id);
}

// The resource lock is taken per index inside ResourceInstanceAt, never across the search.
HINSTANCE InstanceHoldingString(UINT id, WORD language) {
  for (int index = 0;; ++index) {
    HINSTANCE instance = ResourceInstanceAt(index);
    if (instance == nullptr) {
      return nullptr;
    }
    HRSRC block = FindResourceExW(instance, RT_STRING, StringBlockName(id), language);
    if (block != nullptr && LocateStringEntry(instance, block, id) != nullptr) {
      return instance;
    }
  }
}
