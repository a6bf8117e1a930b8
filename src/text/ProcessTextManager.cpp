// The process-wide allocator and manager. Both are built at init_priority 103: after the
// framework's image and COM-server records (101, 102) and before its window and application
// records (104, 105) and every ordinary static, so any static text already finds its manager.
// Within this one translation unit the allocator is defined first and is therefore built first.
#include "text/TextManager.h"

namespace {

HeapAllocator processHeapAllocator __attribute__((init_priority(103)));
TextManager processTextManager __attribute__((init_priority(103))) (&processHeapAllocator);

}  // namespace

TextManager& ProcessTextManager() noexcept { return processTextManager; }
