#include "framework/ProcThunk.h"

#include <cstdint>
#include <cstring>

namespace {

// One executable heap for every stub, created with the first and destroyed with the last. It is
// counted rather than held by a static owner: window objects may themselves be static and give
// their stubs back after any static owner's destructor has run. Everything here is constant-
// initialised and trivially destructible, so it is ready before any constructor and never torn
// down under a late stub.
SRWLOCK heapLock = SRWLOCK_INIT;
HANDLE stubHeap = nullptr;
size_t stubsInUse = 0;

// A stub is counted only once it exists, and the failure is raised only after the lock is
// released and a heap that holds no stub is gone: a raise from inside HeapAlloc would leave
// the count too high and the heap alive for ever.
unsigned char* AllocateStub() {
  AcquireSRWLockExclusive(&heapLock);
  if (stubHeap == nullptr) stubHeap = HeapCreate(HEAP_CREATE_ENABLE_EXECUTE, 0, 0);
  void* stub = stubHeap != nullptr ? HeapAlloc(stubHeap, 0, ProcThunk::kSize) : nullptr;
  if (stub != nullptr) {
    ++stubsInUse;
  } else if (stubHeap != nullptr && stubsInUse == 0) {
    HeapDestroy(stubHeap);
    stubHeap = nullptr;
  }
  ReleaseSRWLockExclusive(&heapLock);
  // What HEAP_GENERATE_EXCEPTIONS would have raised.
  if (stub == nullptr) RaiseException(STATUS_NO_MEMORY, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  return static_cast<unsigned char*>(stub);
}

void FreeStub(unsigned char* stub) {
  const DWORD lastError = GetLastError();
  AcquireSRWLockExclusive(&heapLock);
  HeapFree(stubHeap, 0, stub);
  if (--stubsInUse == 0) {
    HeapDestroy(stubHeap);
    stubHeap = nullptr;
  }
  ReleaseSRWLockExclusive(&heapLock);
  SetLastError(lastError);
}

template <typename T>
unsigned char* Put(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

}  // namespace

BOOL ProcThunk::Init(const void* procedure, const void* object) {
  if (code == nullptr) code = AllocateStub();
  unsigned char* at = code;
#if defined(__i386__)
  at = Put<uint32_t>(at, 0x042444C7);  // C7 44 24 04
  at = Put(at, reinterpret_cast<uint32_t>(object));
  at = Put<uint8_t>(at, 0xE9);
  const uint32_t next = reinterpret_cast<uint32_t>(code) + kSize;
  Put(at, reinterpret_cast<uint32_t>(procedure) - next);
#else
  at = Put<uint16_t>(at, 0xB948);  // 48 B9
  at = Put(at, reinterpret_cast<uint64_t>(object));
  at = Put<uint16_t>(at, 0xB848);  // 48 B8
  at = Put(at, reinterpret_cast<uint64_t>(procedure));
  Put<uint16_t>(at, 0xE0FF);  // FF E0
#endif
  return FlushInstructionCache(GetCurrentProcess(), code, kSize);
}

void ProcThunk::Release() {
  if (code == nullptr) return;
  FreeStub(code);
  code = nullptr;
}
