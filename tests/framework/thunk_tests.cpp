#include <windows.h>

#include <gtest/gtest.h>

#include "FrameworkRaise.h"
#include "ImportSlot.h"
#include "framework/ProcThunk.h"

DECLARE_IMPORT_SLOT(heapAllocSlot, HeapAlloc, 12);
DECLARE_IMPORT_SLOT(heapFreeSlot, HeapFree, 12);

namespace {

struct Received {
  HWND first;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
Received received;

LRESULT CALLBACK Target(HWND first, UINT message, WPARAM wParam, LPARAM lParam) {
  received = {first, message, wParam, lParam};
  return 0x5A5A;
}

// Runs from its heap even where DEP is enforced, and hands the procedure the object in the
// handle's place with the other arguments and the result untouched.
TEST(ProcThunk, RunsAndReplacesOnlyTheHandle) {
  int object = 0;
  ProcThunk thunk;
  thunk.Init(reinterpret_cast<const void*>(Target), &object);
  const auto procedure = reinterpret_cast<WNDPROC>(const_cast<void*>(thunk.Code()));
  received = {};
  EXPECT_EQ(
      procedure(reinterpret_cast<HWND>(0x1234), 0x8001, static_cast<WPARAM>(-2), static_cast<LPARAM>(-3)),
      0x5A5A);
  EXPECT_EQ(received.first, reinterpret_cast<HWND>(&object));
  EXPECT_EQ(received.message, 0x8001u);
  EXPECT_EQ(received.wParam, static_cast<WPARAM>(-2));
  EXPECT_EQ(received.lParam, static_cast<LPARAM>(-3));
}

const void* freedMemory = nullptr;
// Read before any patch, as the loader filled the slot.
const decltype(&HeapFree) realHeapFree = heapFreeSlot;

BOOL WINAPI RecordingHeapFree(HANDLE heap, DWORD flags, LPVOID memory) {
  freedMemory = memory;
  return realHeapFree(heap, flags, memory);
}

// A second initialisation rewrites the same memory; a release gives the stub back, and a
// released stub's heap is made again for the next one.
TEST(ProcThunk, ReusesItsMemoryAndSurvivesTheLastRelease) {
  int first = 0;
  int second = 0;
  ProcThunk thunk;
  thunk.Init(reinterpret_cast<const void*>(Target), &first);
  const void* code = thunk.Code();
  thunk.Init(reinterpret_cast<const void*>(Target), &second);
  EXPECT_EQ(thunk.Code(), code);
  reinterpret_cast<WNDPROC>(const_cast<void*>(thunk.Code()))(nullptr, 1, 2, 3);
  EXPECT_EQ(received.first, reinterpret_cast<HWND>(&second));

  PatchImport(heapFreeSlot, RecordingHeapFree);
  thunk.Release();
  PatchImport(heapFreeSlot, realHeapFree);
  EXPECT_EQ(freedMemory, code);
  EXPECT_EQ(thunk.Code(), nullptr);
  ProcThunk again;
  again.Init(reinterpret_cast<const void*>(Target), &first);
  reinterpret_cast<WNDPROC>(const_cast<void*>(again.Code()))(nullptr, 4, 5, 6);
  EXPECT_EQ(received.first, reinterpret_cast<HWND>(&first));
  EXPECT_EQ(received.message, 4u);
}

// Out of memory the way HeapAlloc is: raising when asked to, null otherwise.
LPVOID WINAPI NoMemory(HANDLE, DWORD flags, SIZE_T) {
  if ((flags & HEAP_GENERATE_EXCEPTIONS) != 0) RaiseException(STATUS_NO_MEMORY, 0, 0, nullptr);
  return nullptr;
}

constexpr DWORD kHeapLeft = 0x4EA;
DWORD heapsBefore = 0;

// Seen before the framework's raise ends the process.
LONG WINAPI ExitIfAHeapIsLeft(EXCEPTION_POINTERS* exception) {
  if (exception->ExceptionRecord->ExceptionCode == STATUS_NO_MEMORY &&
      GetProcessHeaps(0, nullptr) != heapsBefore)
    ExitProcess(kHeapLeft);
  return EXCEPTION_CONTINUE_SEARCH;
}

// A stub that cannot be allocated raises STATUS_NO_MEMORY and leaves no stub heap behind.
TEST(ProcThunkDeathTest, AFailedAllocationLeavesNoHeap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_RAISED_BY_FRAMEWORK(
      {
        heapsBefore = GetProcessHeaps(0, nullptr);
        AddVectoredExceptionHandler(1, ExitIfAHeapIsLeft);
        PatchImport(heapAllocSlot, NoMemory);
        ProcThunk thunk;
        thunk.Init(reinterpret_cast<const void*>(Target), nullptr);
      },
      STATUS_NO_MEMORY);
}

}  // namespace
