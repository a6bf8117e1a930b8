// The lookups in progress on the GUI thread. A lookup's message box runs a modal loop, and an
// out-of-process help server's call dispatches messages while it waits, so the next trigger
// starts a lookup inside the one before; unbounded, a burst of triggers stacks a box per trigger
// and at last exhausts the stack. At most MAX_NESTED_LOOKUPS run at once. A request that comes
// while that many run is kept, the latest replacing an earlier one, and runs once, as soon as
// one of them ends. A request owns its text, so a hand-off that replaces the main window's
// pending text cannot change or free the text of a lookup in progress.
#pragma once

#include <utility>

#include "text/SharedText.h"

// Four boxes are as many as a user will read before closing them; the stack holds far more.
inline constexpr int MAX_NESTED_LOOKUPS = 4;

struct LookupRequest {
  enum class Source { None, Clipboard, Keyword };
  Source source = Source::None;
  SharedText keyword;  // for Source::Keyword
};

class LookupNest {
 public:
  // Runs `request` through lookUp(const LookupRequest&), which must not throw, or keeps it when
  // the nest is full; then, while there is room, the request kept meanwhile.
  template <typename LookUp>
  void Run(LookupRequest request, LookUp&& lookUp) noexcept {
    if (depth >= MAX_NESTED_LOOKUPS) {
      kept = std::move(request);
      return;
    }
    for (;;) {
      ++depth;
      lookUp(static_cast<const LookupRequest&>(request));
      --depth;
      if (kept.source == LookupRequest::Source::None) return;
      request = std::move(kept);
      kept.source = LookupRequest::Source::None;
      kept.keyword.Clear();
    }
  }

 private:
  int depth = 0;
  LookupRequest kept;
};
