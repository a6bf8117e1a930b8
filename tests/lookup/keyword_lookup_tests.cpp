#include "lookup/KeywordLookup.h"

#include <gtest/gtest.h>

#include "FakeHelpSystem.h"
#include "LookupTest.h"
#include "MessageBoxWatcher.h"
#include "lookup/ComError.h"

namespace {

using KeywordLookupTest = LookupTest;

// The object's count of references, as AddRef and Release report it; 0 for none.
ULONG References(IUnknown* object) {
  if (object == nullptr) return 0;
  object->AddRef();
  return object->Release();
}

// A help system that cannot be created, run or queried: the fixed box, no search, and the lookup
// returns normally with everything released.
TEST_F(KeywordLookupTest, HelpSystemUnavailableShowsTheRegistrationBox) {
  const struct {
    const char* step;
    FakeBehaviour behaviour;
  } cases[] = {
      {"create", {REGDB_E_CLASSNOTREG}},
      {"run", {S_OK, E_FAIL}},
      {"query", {S_OK, S_OK, E_NOINTERFACE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    FakeHelpSystem help(c.behaviour);
    MessageBoxWatcher watcher;
    LookUpKeyword(owner.get(), L"MessageBox");
    const auto& boxes = watcher.Stop();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Cannot register vshelp.dll");
    EXPECT_EQ(boxes[0].caption, L"");
    EXPECT_EQ(boxes[0].owner, owner.get());
    EXPECT_EQ(help.record.searches, 0);
    EXPECT_EQ(help.record.references, 0);
  }
}

// The keyword reaches KeywordSearch unchanged, with flags and reserved 0; a success code other
// than S_OK is a success too.
TEST_F(KeywordLookupTest, SearchReceivesTheKeywordUnchanged) {
  const struct {
    const wchar_t* keyword;
    HRESULT answer;
  } cases[] = {
      {L"MessageBox", S_OK},         {L"", S_OK},       {L"MessageBox\r\n", S_OK},
      {L" \"Create\"Window ", S_OK}, {L"消息框", S_OK}, {L"GetDC", S_FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.keyword)));
    FakeBehaviour behaviour;
    behaviour.search = c.answer;
    FakeHelpSystem help(behaviour);
    MessageBoxWatcher watcher;
    LookUpKeyword(owner.get(), c.keyword);
    EXPECT_TRUE(watcher.Stop().empty());
    EXPECT_EQ(help.record.searches, 1);
    EXPECT_EQ(help.record.keyword, c.keyword);
    EXPECT_EQ(help.record.flags, 0u);
    EXPECT_EQ(help.record.reserved, 0u);
    EXPECT_EQ(help.record.references, 0);
  }
}

// A failed search raises its HRESULT, with the error information only when the object declares
// it for IVsHelpSystem; the interface is released on the way out.
TEST_F(KeywordLookupTest, FailedSearchRaisesWithErrorInformationWhenDeclared) {
  const struct {
    HRESULT supports;
    const wchar_t* description;
    const wchar_t* expected;  // null: no error information
  } cases[] = {
      {S_OK, L"Help index is damaged", L"Help index is damaged"},
      {S_FALSE, L"Help index is damaged", nullptr},
      {E_NOINTERFACE, L"Help index is damaged", nullptr},
      {S_OK, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.supports << " " << (c.description != nullptr));
    FakeBehaviour behaviour;
    behaviour.search = 0x80041234;
    behaviour.supportsErrorInfo = c.supports;
    behaviour.description = c.description;
    FakeHelpSystem help(behaviour);
    try {
      LookUpKeyword(owner.get(), L"MessageBox");
      ADD_FAILURE() << "no error raised";
    } catch (const lexidart::_com_error& error) {
      EXPECT_EQ(error.Error(), static_cast<HRESULT>(0x80041234));
      EXPECT_EQ(error.ErrorInfo() != nullptr, c.expected != nullptr);
      const lexidart::OwnedBstr description = error.Description();
      if (c.expected != nullptr) {
        ASSERT_TRUE(description);
        EXPECT_STREQ(description.get(), c.expected);
      }
      // A copy, as a catch by value makes, holds its own reference: a missing AddRef would
      // release the information twice when both go.
      const ULONG held = References(error.ErrorInfo());
      const lexidart::_com_error copy(error);
      EXPECT_EQ(References(copy.ErrorInfo()), c.expected != nullptr ? held + 1 : 0);
    }
    EXPECT_EQ(help.record.references, 0);
  }
}

TEST_F(KeywordLookupTest, QuerySucceedingWithoutInterfaceRaisesInvalidPointer) {
  FakeBehaviour behaviour;
  behaviour.nullHelp = true;
  FakeHelpSystem help(behaviour);
  try {
    LookUpKeyword(owner.get(), L"MessageBox");
    ADD_FAILURE() << "no error raised";
  } catch (const lexidart::_com_error& error) {
    EXPECT_EQ(error.Error(), E_POINTER);
    EXPECT_EQ(error.ErrorInfo(), nullptr);
  }
  EXPECT_EQ(help.record.searches, 0);
  EXPECT_EQ(help.record.references, 0);
}

}  // namespace
