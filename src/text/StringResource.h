// String-resource lookup: finds which resource module holds a string id, and the entry for the
// id inside a string-table block. Blocks hold 16 entries, each a 16-bit length followed by that
// many UTF-16 units with no terminator; id n is entry n % 16 of block n / 16 + 1. Every read
// stays inside the size that SizeofResource reports, so a damaged block gives no entry.
#pragma once

#include <windows.h>

// The integer resource name of the block that holds `id`.
inline LPCWSTR StringBlockName(UINT id) { return MAKEINTRESOURCEW((id & 0xFFFF) / 16 + 1); }

// The first resource instance, extra modules first and the image last, that holds a non-empty
// entry for `id` in `language` (0: the thread's language); null when none does.
HINSTANCE InstanceHoldingString(UINT id, WORD language);

// The length prefix of entry `id` in the found block `resource` of `instance`, its characters
// following; null when the entry is missing, empty or not wholly inside the block. The pointer
// stays valid while the module is loaded.
const WORD* LocateStringEntry(HINSTANCE instance, HRSRC resource, UINT id);

// The walk behind LocateStringEntry, over `size` bytes of block data.
const WORD* StringEntryInBlock(const void* data, DWORD size, UINT id);
