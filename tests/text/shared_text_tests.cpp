#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "GuardedBytes.h"
#include "TestAllocator.h"
#include "TextString.h"
#include "text/SharedText.h"

namespace {

// The header fields as the block layout places them, read at fixed distances before the text.
struct Header {
  const void* manager;
  LONG length, capacity, refCount;
};

Header HeaderOf(const SharedText& text) {
  const char* chars = reinterpret_cast<const char*>(text.Chars());
  Header header;
  std::memcpy(&header.manager, chars - 12 - sizeof(void*), sizeof(void*));
  std::memcpy(&header.length, chars - 12, 4);
  std::memcpy(&header.capacity, chars - 8, 4);
  std::memcpy(&header.refCount, chars - 4, 4);
  return header;
}

HRESULT CodeOf(void (*operation)(SharedText&), SharedText& text) {
  try {
    operation(text);
  } catch (const HResultError& error) {
    return error.Code();
  }
  return S_OK;
}

}  // namespace

TEST(SharedText, EmptyValuesShareTheManagersBlockWithoutAllocating) {
  TestTextHeap heap;
  SharedText first(heap.manager);
  const LONG countWithOne = HeaderOf(first).refCount;
  {
    SharedText second(heap.manager);
    EXPECT_EQ(second.Chars(), first.Chars());
    EXPECT_EQ(HeaderOf(first).refCount, countWithOne + 1);
  }
  EXPECT_EQ(HeaderOf(first).refCount, countWithOne);
  EXPECT_EQ(first.Length(), 0);
  EXPECT_EQ(first.Chars()[0], L'\0');
  EXPECT_EQ(HeaderOf(first).manager, &heap.manager);
  EXPECT_EQ(heap.allocator.allocations, 0);
  EXPECT_EQ(SharedText().Chars(), SharedText(nullptr).Chars());
  EXPECT_EQ(HeaderOf(SharedText()).manager, &ProcessTextManager());
}

TEST(SharedText, HeaderPrecedesTheCharactersAndCapacityFillsWholeGroupsOfEight) {
  // Private block made for n characters: capacity n with its low three bits set.
  const struct { int length, capacity; } cases[] = {{1, 7}, {3, 7}, {7, 7}, {8, 15}, {16, 23}, {100, 103}};
  for (const auto& c : cases) {
    TestTextHeap heap;
    SharedText text(heap.manager);
    const std::wstring source(c.length, L'x');
    text.SetText(source.c_str(), c.length);
    const Header header = HeaderOf(text);
    EXPECT_EQ(header.manager, &heap.manager) << c.length;
    EXPECT_EQ(header.length, c.length);
    EXPECT_EQ(header.capacity, c.capacity) << c.length;
    EXPECT_EQ(header.refCount, 1);
    EXPECT_EQ(heap.allocator.lastBytes, sizeof(void*) + 12 + (c.capacity + 1) * 2u);
    EXPECT_EQ(Text(text), source);
    EXPECT_EQ(text.Chars()[c.length], L'\0');
  }
}

// Doubling up to 1024, then steps of at least 1024 that become half the capacity for large
// texts, so that appends stay amortised constant.
TEST(SharedText, GrowthPolicy) {
  // {first request, second request, capacity after the second}.
  const struct {
    int first, second, capacity;
  } cases[] = {{3, 9, 15},         {3, 8, 15},          {8, 100, 103}, {1024, 1040, 2055},
               {2048, 2056, 3087}, {8192, 8200, 12303}, {3, 2, 7}};
  for (const auto& c : cases) {
    SharedText text;
    text.OpenBuffer(c.first)[0] = L'q';
    text.CloseBuffer(1);
    wchar_t* buffer = text.OpenBuffer(c.second);
    EXPECT_EQ(HeaderOf(text).capacity, c.capacity) << c.first << " then " << c.second;
    EXPECT_EQ(buffer[0], L'q');
    EXPECT_EQ(text.Length(), 1);
  }
}

TEST(SharedText, CopiesShareUntilOneIsWritten) {
  SharedText original(L"hello world, twenty");
  SharedText copy(original);
  EXPECT_EQ(copy.Chars(), original.Chars());
  EXPECT_EQ(HeaderOf(original).refCount, 2);

  // A write smaller than the text still copies all of it, with an exact fit.
  copy.OpenBuffer(3)[0] = L'j';
  copy.CloseBuffer(19);
  EXPECT_NE(copy.Chars(), original.Chars());
  EXPECT_EQ(Text(original), L"hello world, twenty");
  EXPECT_EQ(Text(copy), L"jello world, twenty");
  EXPECT_EQ(HeaderOf(copy).capacity, 23);
  EXPECT_EQ(HeaderOf(original).refCount, 1);

  // Closing a buffer that was never opened on the shared block writes into a private copy.
  for (int length : {5, 0}) {
    SharedText closed(original);
    closed.CloseBuffer(length);
    EXPECT_EQ(Text(closed), std::wstring(L"hello world, twenty", length));
    EXPECT_EQ(Text(original), L"hello world, twenty");
  }

  SharedText assigned;
  assigned = original;
  assigned.SetText(assigned.Chars() + 6, 5);
  EXPECT_EQ(Text(assigned), L"world");
  EXPECT_EQ(Text(original), L"hello world, twenty");

  const wchar_t* chars = original.Chars();
  SharedText moved(std::move(original));
  EXPECT_EQ(moved.Chars(), chars);
  EXPECT_EQ(original.Length(), 0);
  EXPECT_EQ(original.Chars(), SharedText().Chars());
  original = std::move(moved);
  EXPECT_EQ(original.Chars(), chars);

  // The private copy ends with the text's terminator, not with what its fresh block held.
  TestTextHeap heap;
  SharedText shared(heap.manager);
  shared.Assign(L"terminated");
  SharedText written(shared);
  written.OpenBuffer(3)[0] = L'T';
  written.CloseBuffer();
  EXPECT_EQ(Text(written), L"Terminated");
}

// A copy taken while a buffer is open keeps the text of that moment; once closed, copies share.
TEST(SharedText, ACopyOfAnOpenBufferKeepsTheTextItHadThen) {
  SharedText text(L"abc");
  wchar_t* buffer = text.OpenBuffer(5);
  const SharedText copied(text);
  wmemcpy(buffer, L"hello", 5);
  text.CloseBuffer(5);
  EXPECT_EQ(Text(copied), L"abc");
  EXPECT_EQ(Text(text), L"hello");
  EXPECT_EQ(SharedText(text).Chars(), text.Chars());
}

TEST(SharedText, SetTextTakesPiecesOfItsOwnText) {
  // {offset into abcdef, count, result}.
  const struct {
    int offset, count;
    const wchar_t* result;
  } cases[] = {{2, 4, L"cdef"}, {0, 3, L"abc"}, {5, 1, L"f"}, {0, 6, L"abcdef"}, {3, 0, L""}};
  for (const auto& c : cases) {
    SharedText text(L"abcdef");
    text.SetText(text.Chars() + c.offset, c.count);
    EXPECT_EQ(Text(text), c.result) << c.offset << "," << c.count;
  }
}

TEST(SharedText, ClearingFreesTextButKeepsAnEmptyPrivateBlock) {
  TestTextHeap heap;
  SharedText text(heap.manager);
  text.Assign(L"some text");
  text.Assign(nullptr);
  EXPECT_EQ(heap.allocator.frees, 1);
  EXPECT_EQ(text.Chars(), SharedText(heap.manager).Chars());

  text.OpenBuffer(20);
  text.CloseBuffer(0);
  const wchar_t* privateBlock = text.Chars();
  text.Clear();
  EXPECT_EQ(text.Chars(), privateBlock);
  EXPECT_EQ(HeaderOf(text).capacity, 23);
  text.SetText(nullptr, 0);
  EXPECT_EQ(heap.allocator.frees, 1);
}

// The shared empty block lives in its manager: with the manager's page read-only, a write into
// the block faults.
TEST(SharedText, ClosingAnEmptyValueLeavesTheSharedEmptyBlockAlone) {
  TestAllocator allocator;
  GuardedBytes page(sizeof(TextManager));
  auto* manager = new (page.data) TextManager(&allocator);
  {
    SharedText empty(*manager);
    DWORD old;
    VirtualProtect(page.data, sizeof(TextManager), PAGE_READONLY, &old);
    empty.CloseBuffer(0);
    empty.CloseBuffer(-1);
    VirtualProtect(page.data, sizeof(TextManager), old, &old);
    EXPECT_EQ(empty.Chars(), SharedText(*manager).Chars());
  }
  manager->~TextManager();
}

TEST(SharedText, InvalidLengthsRaiseInvalidArgAndKeepTheLength) {
  // Each operation on the text "abc" (capacity 7), in a block that ends at an inaccessible page.
  void (*const operations[])(SharedText&) = {
      [](SharedText& t) { t.SetText(nullptr, 3); },
      [](SharedText& t) { t.SetText(L"xyz", -1); },
      [](SharedText& t) { t.CloseBuffer(8); },
      [](SharedText& t) { t.CloseBuffer(-2); },
      // No buffer open, private or shared: nothing can have been written past the text.
      [](SharedText& t) { t.CloseBuffer(6); },
      [](SharedText& t) {
        const SharedText copy(t);
        t.CloseBuffer(6);
      },
      // No terminator anywhere in the buffer: the length search must stop at its end.
      [](SharedText& t) {
        wchar_t* buffer = t.OpenBuffer(7);
        for (int i = 0; i < 8; ++i) buffer[i] = L'z';
        t.CloseBuffer();
      },
  };
  for (auto* operation : operations) {
    GuardedTextHeap heap;
    SharedText text(heap.manager);
    text.Assign(L"abc");
    EXPECT_EQ(CodeOf(operation, text), E_INVALIDARG);
    EXPECT_EQ(text.Length(), 3);
    EXPECT_EQ(text.Chars()[3], L'\0');
  }
}

TEST(SharedText, CloseBufferMeasuresTheTerminatedText) {
  SharedText text;
  wcscpy(text.OpenBuffer(3), L"abc");
  text.CloseBuffer(-1);
  EXPECT_EQ(Text(text), L"abc");
}
