#include "lookup/ReportingLookup.h"

#include <gtest/gtest.h>

#include <string>

#include "../text/TestAllocator.h"
#include "ClipboardContents.h"
#include "FakeHelpSystem.h"
#include "LookupTest.h"
#include "MessageBoxWatcher.h"
#include "lookup/HResultMessage.h"

namespace {

using ReportingLookupTest = LookupTest;

std::wstring Win32Message(DWORD code) {
  wchar_t text[512] = {};
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 ARRAYSIZE(text), nullptr);
  std::wstring message(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
  return message;
}

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

// A failed lookup is told in one box owned by the main window, naming the keyword and the error
// (description, else the system's text, else the hex code), and the next lookup works.
TEST_F(ReportingLookupTest, FailureIsToldAndTheNextLookupWorks) {
  const struct {
    FakeBehaviour behaviour;
    std::wstring error;
  } cases[] = {
      {{S_OK, S_OK, S_OK, false, E_FAIL, S_OK, L"Help index is damaged"}, L"Help index is damaged"},
      {{S_OK, S_OK, S_OK, false, E_ACCESSDENIED, S_FALSE}, Win32Message(ERROR_ACCESS_DENIED)},
      {{S_OK, S_OK, S_OK, false, static_cast<HRESULT>(0xA0041234)}, L"0xA0041234"},
      {{S_OK, S_OK, S_OK, true}, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Only the E_POINTER row leaves the error's wording open.
    ASSERT_TRUE(c.behaviour.nullHelp || !c.error.empty());
    FakeHelpSystem help(c.behaviour);
    MessageBoxWatcher watcher;
    const HRESULT hr = LookUpKeywordReporting(owner.get(), L"MessageBox");
    const auto& boxes = watcher.Stop();
    EXPECT_EQ(hr, c.behaviour.nullHelp ? E_POINTER : c.behaviour.search);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, owner.get());
    EXPECT_EQ(boxes[0].caption, L"Lexidart");
    EXPECT_TRUE(Contains(boxes[0].text, L"\"MessageBox\"")) << boxes[0].text;
    EXPECT_TRUE(Contains(boxes[0].text, c.error)) << boxes[0].text;
    EXPECT_EQ(help.record.references, 0);

    help.behaviour = {};
    EXPECT_EQ(LookUpKeywordReporting(owner.get(), L"GetDC"), S_OK);
    EXPECT_EQ(help.record.keyword, L"GetDC");
    EXPECT_EQ(help.record.references, 0);
  }
}

// The system's message without its line break, so that it reads inside a sentence; codes
// without one read as the whole code in eight upper-case hex digits.
TEST(HResultMessageTest, SystemTextElseTheHexCode) {
  const struct {
    HRESULT hr;
    std::wstring text;
  } cases[] = {
      {E_ACCESSDENIED, Win32Message(ERROR_ACCESS_DENIED)},
      {static_cast<HRESULT>(0xA0041234), L"Unknown error 0xA0041234"},
      {static_cast<HRESULT>(0x20000001), L"Unknown error 0x20000001"},
      {static_cast<HRESULT>(0xE00000AB), L"Unknown error 0xE00000AB"},
  };
  for (const auto& c : cases) {
    const LocalText text = HResultMessage(c.hr);
    ASSERT_TRUE(text);
    EXPECT_EQ(text.get(), c.text);
  }
}

// A keyword is searched as given but shown cut to 200 units, between code points, and with
// control characters as blanks, so the error still fits in the box and reads on its lines.
TEST_F(ReportingLookupTest, KeywordIsShownShortAndOnOneLine) {
  FakeBehaviour behaviour;
  behaviour.search = E_FAIL;
  behaviour.description = L"Help index is damaged";
  const std::wstring pair = L"\xD83D\xDE00";
  const struct {
    std::wstring keyword;
    std::wstring shown;
  } cases[] = {
      {std::wstring(100000, L'k'), std::wstring(200, L'k') + L"...\""},
      {std::wstring(199, L'k') + pair + L"k", std::wstring(199, L'k') + L"...\""},
      {std::wstring(198, L'k') + pair + L"k", std::wstring(198, L'k') + pair + L"...\""},
      {L"Message\r\nBox\t\x7F", L"\"Message  Box  \"."},
  };
  for (const auto& c : cases) {
    FakeHelpSystem help(behaviour);
    MessageBoxWatcher watcher;
    LookUpKeywordReporting(owner.get(), c.keyword.c_str());
    const auto& boxes = watcher.Stop();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Contains(boxes[0].text, c.shown)) << boxes[0].text;
    EXPECT_FALSE(Contains(boxes[0].text, std::wstring(201, L'k')));
    EXPECT_TRUE(Contains(boxes[0].text, L"Help index is damaged"));
    EXPECT_EQ(help.record.keyword, c.keyword);
  }
}

// The clipboard path: a copy that runs out of memory is told and the next clipboard lookup
// works; no text at all is no lookup and no box.
TEST_F(ReportingLookupTest, ClipboardFailuresAreToldAndNoTextIsQuiet) {
  FakeHelpSystem help;
  ASSERT_TRUE(SetClipboardText(owner.get(), L"MessageBox"));
  TestTextHeap heap;
  heap.allocator.failing = true;
  MessageBoxWatcher watcher;
  EXPECT_EQ(LookUpClipboardReporting(owner.get(), heap.manager), E_OUTOFMEMORY);
  EXPECT_EQ(help.record.searches, 0);
  EXPECT_EQ(LookUpClipboardReporting(owner.get()), S_OK);
  EXPECT_EQ(help.record.keyword, L"MessageBox");
  ASSERT_TRUE(SetClipboardImageOnly(owner.get()));
  EXPECT_EQ(LookUpClipboardReporting(owner.get()), S_FALSE);
  const auto& boxes = watcher.Stop();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Contains(boxes[0].text, L"clipboard")) << boxes[0].text;
  EXPECT_EQ(boxes[0].owner, owner.get());
  EXPECT_EQ(help.record.searches, 1);
}

}  // namespace
