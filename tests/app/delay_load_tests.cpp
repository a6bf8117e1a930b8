// A delay-loaded entry whose DLL cannot be found fails as a call, again on every call, instead of
// raising an exception that would end the program.
#include <windows.h>

#include <gtest/gtest.h>

extern "C" BOOL WINAPI LexidartAbsentDllEntry(void*);

namespace {

TEST(DelayLoad, AnEntryOfAMissingDllFailsWithModuleNotFoundEachTime) {
  int argument = 0;
  for (int call = 0; call < 2; ++call) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(LexidartAbsentDllEntry(&argument)) << call;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << call;
  }
}

}  // namespace
