#include <windows.h>

#include <gtest/gtest.h>

#include "FrameworkRaise.h"
#include "HeapBlocks.h"
#include "framework/ContractViolation.h"
#include "framework/ModuleState.h"
#include "framework/PointerList.h"

namespace {

HINSTANCE FakeInstance(uintptr_t n) { return reinterpret_cast<HINSTANCE>(n << 16); }

TEST(ModuleState, RecordsAreLiveWithTheImageHandlesBeforeMain) {
  EXPECT_TRUE(ModuleState::image.live);
  EXPECT_TRUE(ModuleState::window.live);
  EXPECT_TRUE(ModuleState::image.resourceLock.IsReady());
  EXPECT_TRUE(ModuleState::window.windowLock.IsReady());
  EXPECT_EQ(ModuleState::image.instanceHandle, GetModuleHandleW(nullptr));
  EXPECT_EQ(ModuleState::image.resourceInstance, GetModuleHandleW(nullptr));
  EXPECT_EQ(ModuleState::window.creationList, nullptr);
}

// The image is last in the walk; anything outside 0..count ends it.
TEST(ModuleState, ResourceInstanceWalk) {
  const HINSTANCE image = GetModuleHandleW(nullptr);
  EXPECT_EQ(ResourceInstanceAt(0), image);
  EXPECT_EQ(ResourceInstanceAt(1), nullptr);
  EXPECT_EQ(ResourceInstanceAt(-1), nullptr);

  ASSERT_TRUE(AddResourceInstance(FakeInstance(1)));
  ASSERT_TRUE(AddResourceInstance(FakeInstance(2)));
  EXPECT_EQ(ResourceInstanceAt(0), FakeInstance(1));
  EXPECT_EQ(ResourceInstanceAt(1), FakeInstance(2));
  EXPECT_EQ(ResourceInstanceAt(2), image);
  EXPECT_EQ(ResourceInstanceAt(3), nullptr);

  EXPECT_TRUE(RemoveResourceInstance(FakeInstance(1)));
  EXPECT_FALSE(RemoveResourceInstance(FakeInstance(1)));
  EXPECT_EQ(ResourceInstanceAt(0), FakeInstance(2));
  EXPECT_TRUE(RemoveResourceInstance(FakeInstance(2)));
  EXPECT_EQ(ResourceInstanceAt(0), image);
  EXPECT_EQ(ResourceInstanceAt(1), nullptr);
}

// Termination frees the registry with the entries still in it and leaves no pointer to it.
// It is final for the application record, which no other test of this program uses.
TEST(ModuleState, TerminationFreesTheRegistry) {
  HeapBlocks blocks;
  const HRESULT initialised = InitModuleState(nullptr, nullptr, nullptr);
  const bool added =
      initialised == S_OK && ModuleState::application.threadRegistry->Add(GetCurrentThreadId(), nullptr);
  TermModuleState();
  blocks.Stop();
  EXPECT_EQ(initialised, S_OK);
  EXPECT_TRUE(added);
  EXPECT_EQ(ModuleState::application.threadRegistry, nullptr);
  EXPECT_EQ(blocks.Outstanding(), 0);
  EXPECT_EQ(blocks.Faults(), 0);
}

using ModuleStateDeathTest = ::testing::Test;

// Each contract violation ends the process by the framework's own raise, with its code.
TEST(ModuleStateDeathTest, ContractViolationsEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_RAISED_BY_FRAMEWORK(RaiseContractViolation(EXCEPTION_ACCESS_VIOLATION), EXCEPTION_ACCESS_VIOLATION);
  ThreadRegistry registry;
  registry.Add(7, nullptr);
  EXPECT_RAISED_BY_FRAMEWORK(registry.KeyAt(1), EXCEPTION_ARRAY_BOUNDS_EXCEEDED);
  EXPECT_RAISED_BY_FRAMEWORK(registry.ValueAt(-1), EXCEPTION_ARRAY_BOUNDS_EXCEEDED);
  int item = 0;
  PointerList<int> list;
  list.Append(&item);
  EXPECT_RAISED_BY_FRAMEWORK(list[1], EXCEPTION_ARRAY_BOUNDS_EXCEEDED);
  // In range, nothing is raised.
  EXPECT_EQ(registry.KeyAt(0), 7u);
  EXPECT_EQ(list[0], &item);
}

}  // namespace
