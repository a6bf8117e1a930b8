#include "lookup/ClipboardLookup.h"

#include <gtest/gtest.h>

#include <thread>

#include "../text/TestAllocator.h"
#include "ClipboardContents.h"
#include "FakeHelpSystem.h"
#include "LookupTest.h"
#include "MessageBoxWatcher.h"

namespace {

using ClipboardLookupTest = LookupTest;

// The clipboard's text is looked up raw, the empty text too. The clipboard is closed again
// before the lookup.
TEST_F(ClipboardLookupTest, LooksUpTheTextRaw) {
  for (const wchar_t* text : {L"MessageBox\r\n", L"", L"\"Create\" Window\t"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(text)));
    ASSERT_TRUE(SetClipboardText(owner.get(), text));
    FakeHelpSystem help;
    MessageBoxWatcher watcher;
    LookUpClipboard(owner.get());
    EXPECT_TRUE(watcher.Stop().empty());
    EXPECT_EQ(help.record.searches, 1);
    EXPECT_EQ(help.record.keyword, text);
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  }
}

// No Unicode text, or a clipboard another thread holds open: no lookup and no message.
TEST_F(ClipboardLookupTest, WithoutReadableTextNothingHappens) {
  FakeHelpSystem help;
  MessageBoxWatcher watcher;
  ASSERT_TRUE(SetClipboardImageOnly(owner.get()));
  LookUpClipboard(owner.get());

  ASSERT_TRUE(SetClipboardText(owner.get(), L"MessageBox"));
  KernelHandle opened(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread holder([&] {
    OpenClipboard(nullptr);
    SetEvent(opened.get());
    WaitForSingleObject(done.get(), INFINITE);
    CloseClipboard();
  });
  WaitForSingleObject(opened.get(), INFINITE);
  LookUpClipboard(owner.get());
  SetEvent(done.get());
  holder.join();

  EXPECT_TRUE(watcher.Stop().empty());
  EXPECT_EQ(help.record.searches, 0);
}

// A copy that cannot be made raises, and the clipboard is not left open behind it.
TEST_F(ClipboardLookupTest, FailedCopyRaisesAndClosesTheClipboard) {
  ASSERT_TRUE(SetClipboardText(owner.get(), L"MessageBox"));
  TestTextHeap heap;
  heap.allocator.failing = true;
  SharedText text(heap.manager);
  try {
    ReadClipboardText(owner.get(), text);
    ADD_FAILURE() << "no error raised";
  } catch (const HResultError& error) {
    EXPECT_EQ(error.Code(), E_OUTOFMEMORY);
  }
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

}  // namespace
