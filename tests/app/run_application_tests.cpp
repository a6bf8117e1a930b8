// The resident copy's run, start to end in the test program: the command line's lookup, the
// pump's quit code as the result, the window gone and the mutex let go when the run returns.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../lookup/FakeHelpSystem.h"
#include "app/AppIdentity.h"
#include "app/RunApplication.h"
#include "app/StartUp.h"

namespace {

struct RunCase {
  const char* name;
  const wchar_t* commandTail;
  const wchar_t* lookedUp;  // null: nothing
};

class RunApplicationTest : public testing::TestWithParam<RunCase> {};

// Double quotes are removed and blanks kept; nothing left, nothing looked up.
TEST_P(RunApplicationTest, LooksUpTheCommandLineAndReturnsTheQuitCode) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    FakeHelpSystem help;
    PostQuitMessage(41);
    EXPECT_EQ(RunApplication(GetParam().commandTail, SW_SHOWNORMAL), 41);
    EXPECT_EQ(FindWindowW(INSTANCE_NAME, nullptr), nullptr);
    EXPECT_EQ(help.record.searches, GetParam().lookedUp != nullptr ? 1 : 0);
    if (GetParam().lookedUp != nullptr) {
      EXPECT_EQ(help.record.keyword, GetParam().lookedUp);
    }
  }
  CoUninitialize();
}

INSTANTIATE_TEST_SUITE_P(CommandLines, RunApplicationTest,
                         testing::Values(RunCase{"Quoted", L"\"Message\"Box\"", L"MessageBox"},
                                         RunCase{"BlanksKept", L" Get DC ", L" Get DC "},
                                         RunCase{"QuotesOnly", L"\"\"", nullptr},
                                         RunCase{"Empty", L"", nullptr}),
                         [](const testing::TestParamInfo<RunCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(StartLexidart, TheResidentCopyEndsWithTheQuitCodeAndLetsTheMutexGo) {
  PostQuitMessage(42);
  EXPECT_EQ(StartLexidart(GetModuleHandleW(nullptr), L"", SW_SHOWNORMAL), 42);
  EXPECT_EQ(FindWindowW(INSTANCE_NAME, nullptr), nullptr);
  SetLastError(ERROR_SUCCESS);
  const KernelHandle mutex(CreateMutexW(nullptr, FALSE, INSTANCE_NAME));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace
