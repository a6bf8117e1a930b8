// A delay-loaded entry that cannot be had fails as a call, again on every call, instead of
// raising an exception that would end the program.
#include <windows.h>

#include <gtest/gtest.h>

extern "C" BOOL WINAPI LexidartAbsentDllEntry(void*);
extern "C" BOOL WINAPI LexidartAbsentEntry(void*);

namespace {

struct MissingCase {
  const char* name;
  BOOL(WINAPI* entry)(void*);
};

class MissingEntryTest : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingEntryTest, FailsWithModuleNotFoundEachTime) {
  int argument = 0;
  for (int call = 0; call < 2; ++call) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GetParam().entry(&argument)) << call;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << call;
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, MissingEntryTest,
                         testing::Values(MissingCase{"InADllThatIsMissing", LexidartAbsentDllEntry},
                                         MissingCase{"MissingFromKernel32", LexidartAbsentEntry}),
                         [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

}  // namespace
