#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "TestAllocator.h"
#include "TextString.h"
#include "text/SharedText.h"

TEST(OutOfMemory, AFailedWriteKeepsTheOldText) {
  // A private block that must grow fails in the resize; a shared one fails in the copy.
  const struct {
    bool shared;
    void (*operation)(SharedText&);
  } cases[] = {
      {false, [](SharedText& t) { t.OpenBuffer(64); }},
      {false, [](SharedText& t) { t.Assign(L"a text longer than the old block"); }},
      {false, [](SharedText& t) { t.ReplaceAll(L"old", L"much older, far too long"); }},
      {true, [](SharedText& t) { t.OpenBuffer(1); }},
      {true, [](SharedText& t) { t.SetText(L"x", 1); }},
      {true, [](SharedText& t) { t.ReplaceAll(L"old", L"new"); }},
      {true, [](SharedText& t) { t.LoadResourceString(GetModuleHandleW(nullptr), 15); }},
  };
  for (const auto& c : cases) {
    TestTextHeap heap;
    SharedText text(heap.manager);
    text.Assign(L"old text");
    SharedText copy(heap.manager);
    if (c.shared) copy = text;
    const wchar_t* chars = text.Chars();
    heap.allocator.failing = true;
    HRESULT code = S_OK;
    try {
      c.operation(text);
    } catch (const HResultError& error) {
      code = error.Code();
    }
    EXPECT_EQ(code, E_OUTOFMEMORY) << (&c - cases);
    EXPECT_EQ(text.Chars(), chars);
    EXPECT_EQ(Text(text), L"old text");
  }
}

TEST(OutOfMemory, AnEmptyValueStaysOnTheSharedBlock) {
  TestTextHeap heap;
  SharedText text(heap.manager);
  heap.allocator.failing = true;
  EXPECT_THROW(text.SetText(L"abc", 3), HResultError);
  EXPECT_EQ(text.Chars(), SharedText(heap.manager).Chars());
  EXPECT_EQ(text.Length(), 0);
}

// A length whose block would not fit the address space gets none, never one of the size wrapped.
TEST(OutOfMemory, AHugeLengthGetsNoBlock) {
  TestTextHeap heap;
  heap.allocator.largest = 1 << 20;
  SharedText text(heap.manager);
  EXPECT_THROW(text.OpenBuffer(INT_MAX), HResultError);
}
