// A few bytes of machine code per window object, installed as the window's procedure: it puts
// the object's address where the window handle was and jumps to one shared procedure, which so
// receives the object in the handle's place.
//
// i686 (13 bytes): C7 44 24 04 <object>   mov dword ptr [esp+4], object
//                  E9 <rel32>             jmp procedure
// x86_64 (22 bytes, the handle arrives in RCX):
//                  48 B9 <object>         mov rcx, object
//                  48 B8 <procedure>      mov rax, procedure
//                  FF E0                  jmp rax
//
// The memory comes from a private executable heap: DEP forbids running the process heap on
// 64-bit systems, and the product image's DEP opt-out must not be the only thing that saves it.
#pragma once

#include <windows.h>

#include <cstddef>

class ProcThunk {
 public:
#if defined(__i386__)
  static constexpr size_t kSize = 13;
#elif defined(__x86_64__)
  static constexpr size_t kSize = 22;
#else
#error "ProcThunk knows only i686 and x86_64 code"
#endif

  ProcThunk() = default;
  ~ProcThunk() { Release(); }
  ProcThunk(const ProcThunk&) = delete;
  ProcThunk& operator=(const ProcThunk&) = delete;

  // Writes the stub (allocating it on first use, reusing it afterwards) and flushes the
  // instruction cache; the flush's result is returned and ignored by callers. Running out of
  // memory raises STATUS_NO_MEMORY, as the heap itself would.
  BOOL Init(const void* procedure, const void* object);
  void Release();
  const void* Code() const { return code; }

 private:
  unsigned char* code = nullptr;
};
