// What the usage hook counts inside the resident copy, laid out in a named section that the
// `usage` command creates and the hook fills in.
#pragma once

#include <windows.h>

struct UsageCounts {
  LONG filled;  // 1 once the hook has counted
  LONG gdiObjects;
  LONG deviceContexts;  // of them, the device contexts (Wine keeps a cache of them)
  LONG windows;
  LONG menus;
  LONG icons;  // icons and cursors
};

inline constexpr wchar_t USAGE_PROBE_MESSAGE[] = L"Lexidart.UsageProbe";

// The section's name for the probing process `probeId`.
inline void UsageSectionName(DWORD probeId, wchar_t (&name)[64]) {
  wsprintfW(name, L"Local\\LexidartUsage-%lu", static_cast<unsigned long>(probeId));
}
