#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "FrameworkRaise.h"
#include "framework/CreationList.h"

namespace {

// A private list, so that nothing here disturbs the windows other tests create.
struct PrivateList : ::testing::Test {
  WindowRecord state;
  CreationRecord a = {};
  CreationRecord b = {};
  CreationRecord c = {};
  int objectA = 0;
  int objectB = 0;
  int objectC = 0;
};

// Each thread takes its own records, newest first, and passes over other threads' records.
TEST_F(PrivateList, TakesTheThreadsNewestRecordFirst) {
  PushCreationRecord(&state, &a, &objectA);
  std::thread([&] { PushCreationRecord(&state, &b, &objectB); }).join();
  PushCreationRecord(&state, &c, &objectC);
  EXPECT_EQ(a.threadId, GetCurrentThreadId());
  EXPECT_NE(b.threadId, GetCurrentThreadId());

  EXPECT_EQ(TakeCreationRecord(&state), &objectC);
  EXPECT_EQ(TakeCreationRecord(&state), &objectA);
  EXPECT_EQ(TakeCreationRecord(&state), nullptr);
  EXPECT_EQ(state.creationList, &b);

  // The other thread's record is still there for it; a stale id is found by nobody else.
  void* taken = nullptr;
  b.threadId = GetCurrentThreadId() + 1;
  std::thread([&] { taken = TakeCreationRecord(&state); }).join();
  EXPECT_EQ(taken, nullptr);
  b.threadId = GetCurrentThreadId();
  EXPECT_EQ(TakeCreationRecord(&state), &objectB);
  EXPECT_EQ(state.creationList, nullptr);
  EXPECT_EQ(TakeCreationRecord(nullptr), nullptr);
}

// Forgetting unlinks a record from the head, the middle or the end, and ignores one not listed.
TEST_F(PrivateList, ForgetUnlinksWhereverTheRecordIs) {
  for (CreationRecord* victim : {&a, &b, &c}) {
    state.creationList = nullptr;
    PushCreationRecord(&state, &a, &objectA);
    PushCreationRecord(&state, &b, &objectB);
    PushCreationRecord(&state, &c, &objectC);
    ForgetCreationRecord(&state, victim);
    ForgetCreationRecord(&state, victim);
    int remaining = 0;
    for (CreationRecord* r = state.creationList; r != nullptr; r = r->next) {
      EXPECT_NE(r, victim);
      ++remaining;
    }
    EXPECT_EQ(remaining, 2);
  }
}

using CreationListDeathTest = PrivateList;

// A null argument is a programming error that nothing catches.
TEST_F(CreationListDeathTest, NullArgumentsEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_RAISED_BY_FRAMEWORK(PushCreationRecord(nullptr, &a, &objectA), EXCEPTION_ACCESS_VIOLATION);
  EXPECT_RAISED_BY_FRAMEWORK(PushCreationRecord(&state, nullptr, &objectA), EXCEPTION_ACCESS_VIOLATION);
  EXPECT_RAISED_BY_FRAMEWORK(PushCreationRecord(&state, &a, nullptr), EXCEPTION_ACCESS_VIOLATION);
}

}  // namespace
