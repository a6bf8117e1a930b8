// Lookups against the stand-in help server registered in the test session's prefix: the
// product's own IVsHelpSystem declaration, class id and calling convention must meet a separately
// built server through the registry, as they would meet vshelp.dll.
#include <gtest/gtest.h>

#include <string>

#include "LookupTest.h"
#include "MessageBoxWatcher.h"
#include "lookup/ComError.h"
#include "lookup/KeywordLookup.h"

namespace {

class HelpStandInTest : public LookupTest {
 protected:
  // A box here means the stand-in is not registered; the watcher closes it instead of letting
  // the test wait for the time-out.
  void TearDown() override {
    EXPECT_TRUE(watcher.Stop().empty()) << "is the stand-in help server registered in this prefix?";
    for (const wchar_t* name : {L"LEXIDART_HELP_LOG", L"LEXIDART_HELP_FAIL", L"LEXIDART_HELP_FAIL_TEXT",
                                L"LEXIDART_HELP_NULL_QUERY"}) {
      SetEnvironmentVariableW(name, nullptr);
    }
    LookupTest::TearDown();
  }

  MessageBoxWatcher watcher;
};

std::wstring TemporaryFile() {
  wchar_t directory[MAX_PATH];
  wchar_t path[MAX_PATH];
  GetTempPathW(MAX_PATH, directory);
  GetTempFileNameW(directory, L"lkp", 0, path);
  return path;
}

std::string ReadAndDelete(const std::wstring& path) {
  std::string contents;
  {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    char buffer[4096];
    DWORD read = 0;
    while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
      contents.append(buffer, read);
    }
  }
  DeleteFileW(path.c_str());
  return contents;
}

TEST_F(HelpStandInTest, SearchArrivesWithTheKeywordAndZeroFlags) {
  const std::wstring log = TemporaryFile();
  SetEnvironmentVariableW(L"LEXIDART_HELP_LOG", log.c_str());
  LookUpKeyword(owner.get(), L"MessageBox");
  const std::string line = ReadAndDelete(log);
  EXPECT_NE(line.find("flags=0x00000000 reserved=0x00000000 hr=0x00000000 ok keyword=\"MessageBox\"\n"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one call, one line";
}

// The server's failure switches come back as _com_error: a failed search with its description,
// a query without an interface as E_POINTER without information.
TEST_F(HelpStandInTest, FailuresRaiseComErrors) {
  const struct {
    const wchar_t* variable;
    const wchar_t* value;
    HRESULT expected;
    const wchar_t* description;
  } cases[] = {
      {L"LEXIDART_HELP_FAIL", L"0x80030002", static_cast<HRESULT>(0x80030002), L"Help index is damaged"},
      {L"LEXIDART_HELP_NULL_QUERY", L"1", E_POINTER, nullptr},
  };
  SetEnvironmentVariableW(L"LEXIDART_HELP_FAIL_TEXT", L"Help index is damaged");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.variable)));
    SetEnvironmentVariableW(c.variable, c.value);
    try {
      LookUpKeyword(owner.get(), L"MessageBox");
      ADD_FAILURE() << "no error raised";
    } catch (const lexidart::_com_error& error) {
      EXPECT_EQ(error.Error(), c.expected);
      const lexidart::OwnedBstr description = error.Description();
      if (c.description == nullptr) {
        EXPECT_EQ(error.ErrorInfo(), nullptr);
      } else {
        ASSERT_TRUE(description);
        EXPECT_STREQ(description.get(), c.description);
      }
    }
    SetEnvironmentVariableW(c.variable, nullptr);
  }
}

}  // namespace
