// The benchmark's statistics: a launch ratio must pair each try with the same try of the
// baseline and group tries by round, and the rotation must give no program a favoured place.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "LaunchStats.h"

namespace {

TEST(LaunchRatio, PairsTriesAndGroupsThemByRound) {
  // Sorted apart, these would read 1.0 throughout; paired, try by try, they do not.
  const LaunchRatio paired = CompareLaunches({1, 2, 3}, {3, 1, 2}, 3);
  EXPECT_DOUBLE_EQ(paired.median, 1.5);
  // Two rounds of three tries: one twice as slow as its baseline, one even.
  const LaunchRatio rounds = CompareLaunches({2, 2, 2, 5, 5, 5}, {1, 1, 1, 5, 5, 5}, 3);
  EXPECT_DOUBLE_EQ(rounds.median, 1.5);
  EXPECT_DOUBLE_EQ(rounds.least, 1.0);
  EXPECT_DOUBLE_EQ(rounds.greatest, 2.0);
}

// Over a whole cycle, every program takes every place, and follows every other program, equally
// often; an odd number of programs needs the mirrored rounds too.
TEST(LaunchOrder, BalancesPlacesAndPredecessorsOverACycle) {
  for (const size_t n : {2u, 3u, 4u, 5u}) {
    const int cycle = static_cast<int>(n % 2 ? 2 * n : n);
    std::map<std::pair<size_t, size_t>, int> places, follows;
    for (int round = 0; round < cycle; ++round) {
      const std::vector<size_t> order = Order(n, round);
      ASSERT_EQ(order.size(), n);
      for (size_t i = 0; i < n; ++i) {
        ++places[{order[i], i}];
        if (i > 0) ++follows[{order[i - 1], order[i]}];
      }
    }
    EXPECT_EQ(places.size(), n * n) << n << " programs";
    for (const auto& [key, count] : places) EXPECT_EQ(count, cycle / static_cast<int>(n)) << n << " programs";
    EXPECT_EQ(follows.size(), n * (n - 1)) << n << " programs";
    for (const auto& [key, count] : follows) EXPECT_EQ(count, follows.begin()->second) << n << " programs";
  }
}

}  // namespace
