#include <gtest/gtest.h>

#include <vector>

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

// Removing the only entry releases both arrays; the next add starts again from nothing.
TEST(ThreadRegistry, RemovingTheLastEntryReleasesTheArrays) {
  ThreadRegistry registry;
  EXPECT_FALSE(registry.HasStorage());
  registry.Add(1, Pump(1));
  EXPECT_TRUE(registry.HasStorage());
  ASSERT_TRUE(registry.Remove(1));
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_FALSE(registry.HasStorage());
  ASSERT_TRUE(registry.Add(2, Pump(2)));
  EXPECT_EQ(Keys(registry), (std::vector<DWORD>{2}));
}

}  // namespace
