#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

std::vector<uint8_t> Bytes(const ProcThunk& thunk) {
  const auto* code = static_cast<const uint8_t*>(thunk.Code());
  return std::vector<uint8_t>(code, code + ProcThunk::kSize);
}

#if defined(__i386__)
// mov dword ptr [esp+4], object; jmp rel32. Where the jump lands is the running test's to check.
TEST(ProcThunk, IsTheThirteenByteStubByteForByte) {
  ProcThunk thunk;
  thunk.Init(reinterpret_cast<const void*>(Target), reinterpret_cast<const void*>(0x12345678));
  const std::vector<uint8_t> expected = {0xC7, 0x44, 0x24, 0x04, 0x78, 0x56, 0x34, 0x12, 0xE9};
  EXPECT_EQ(ProcThunk::kSize, 13u);
  std::vector<uint8_t> bytes = Bytes(thunk);
  bytes.resize(expected.size());
  EXPECT_EQ(bytes, expected);
}
#else
// mov rcx, object; mov rax, procedure; jmp rax: the handle's register takes the object.
TEST(ProcThunk, IsTheRegisterStubByteForByte) {
  ProcThunk thunk;
  thunk.Init(reinterpret_cast<const void*>(0x0102030405060708),
             reinterpret_cast<const void*>(0x1122334455667788));
  const std::vector<uint8_t> expected = {0x48, 0xB9, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x48,
                                         0xB8, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xE0};
  EXPECT_EQ(Bytes(thunk), expected);
}
#endif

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

DWORD heapsBefore = 0;

// Nothing handles the failure, so the process ends; its code tells what was raised and whether
// the heaps were back to those before.
LONG WINAPI ExitWithTheOutcome(EXCEPTION_POINTERS* exception) {
  const bool heapsBack = GetProcessHeaps(0, nullptr) == heapsBefore;
  ExitProcess(exception->ExceptionRecord->ExceptionCode == STATUS_NO_MEMORY && heapsBack ? 3 : 4);
}

// A stub that cannot be allocated raises STATUS_NO_MEMORY and leaves no stub heap behind.
TEST(ProcThunkDeathTest, AFailedAllocationLeavesNoHeap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        heapsBefore = GetProcessHeaps(0, nullptr);
        SetUnhandledExceptionFilter(ExitWithTheOutcome);
        PatchImport(heapAllocSlot, NoMemory);
        ProcThunk thunk;
        thunk.Init(reinterpret_cast<const void*>(Target), nullptr);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
