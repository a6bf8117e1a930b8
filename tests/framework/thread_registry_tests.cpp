#include <gtest/gtest.h>

#include <vector>

#include "HeapBlocks.h"
#include "framework/ThreadRegistry.h"

namespace {

MessagePump* Pump(uintptr_t n) { return reinterpret_cast<MessagePump*>(n * 16); }

std::vector<DWORD> Keys(const ThreadRegistry& registry) {
  std::vector<DWORD> keys;
  for (int i = 0; i < registry.Count(); ++i) keys.push_back(registry.KeyAt(i));
  return keys;
}

// Keys repeat freely; a remove takes the oldest entry with the id.
TEST(ThreadRegistry, DuplicateIdsAreRemovedOldestFirst) {
  ThreadRegistry registry;
  ASSERT_TRUE(registry.Add(5, Pump(1)));
  ASSERT_TRUE(registry.Add(5, Pump(2)));
  EXPECT_EQ(registry.Count(), 2);
  ASSERT_TRUE(registry.Remove(5));
  ASSERT_EQ(registry.Count(), 1);
  EXPECT_EQ(registry.ValueAt(0), Pump(2));
  ASSERT_TRUE(registry.Remove(5));
  EXPECT_FALSE(registry.Remove(5));
}

// A removal in the middle keeps the others in the order they were added, keys and pumps alike.
TEST(ThreadRegistry, RemovalFromTheMiddleKeepsOrder) {
  ThreadRegistry registry;
  for (DWORD id : {10u, 20u, 30u, 40u}) registry.Add(id, Pump(id));
  ASSERT_TRUE(registry.Remove(20));
  EXPECT_EQ(Keys(registry), (std::vector<DWORD>{10, 30, 40}));
  EXPECT_EQ(registry.ValueAt(1), Pump(30));
  ASSERT_TRUE(registry.Remove(40));
  EXPECT_EQ(Keys(registry), (std::vector<DWORD>{10, 30}));
  EXPECT_FALSE(registry.Remove(99));
  EXPECT_EQ(registry.Count(), 2);
}

// Removing the only entry gives both arrays back and the next add starts again from nothing;
// the registry's end frees what it still holds, and no block is freed twice.
TEST(ThreadRegistry, GivesItsArraysBack) {
  HeapBlocks blocks;
  int heldWhenEmpty = -1;
  int countAfterAdd = 0;
  DWORD keyAfterAdd = 0;
  {
    ThreadRegistry registry;
    registry.Add(1, Pump(1));
    registry.Remove(1);
    heldWhenEmpty = blocks.Outstanding();
    registry.Add(2, Pump(2));
    countAfterAdd = registry.Count();
    keyAfterAdd = registry.KeyAt(0);
  }
  blocks.Stop();
  EXPECT_EQ(heldWhenEmpty, 0);
  EXPECT_EQ(countAfterAdd, 1);
  EXPECT_EQ(keyAfterAdd, 2u);
  EXPECT_EQ(blocks.Outstanding(), 0);
  EXPECT_EQ(blocks.Faults(), 0);
}

}  // namespace
