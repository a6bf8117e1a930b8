/*
 * Computes the benchmark's statistics: medians, paired launch ratios with the spread of per-round
 * medians, and Williams-design program orders.
 */
#include "LaunchStats.h"

#include <algorithm>

// Sorts its own copy; an even count averages the two middle values, e.g. {3,1,4,2} gives (2+3)/2 =
// 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

LaunchRatio CompareLaunches(const std::vector<double>& a, const std::vector<double>& b, int triesPerRound) {
  std::vector<double> ratios(a.size());
  for (size_t i = 0; i < a.size(); ++i) ratios[i] = a[i] / b[i];
  std::vector<double> rounds;
  // Each step takes one round's tries, so a.size() must be a multiple of triesPerRound.
  for (auto round = ratios.begin(); round != ratios.end(); round += triesPerRound) {
    rounds.push_back(Median({round, round + triesPerRound}));
  }
  return {Median(ratios), *std::min_element(rounds.begin(), rounds.end()),
          *std::max_element(rounds.begin(), rounds.end())};
}

std::vector<size_t> Order(size_t n, int round) {
  // For n = 3, rows 3 to 5 reuse rows 0 to 2 reversed: row 1 gives 1 2 0, row 4 gives 0 2 1.
  const size_t row = static_cast<size_t>(round) % (n % 2 ? 2 * n : n);
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) {
    // 0, 1, n-1, 2, n-2, ...: each difference between neighbours once.
    const size_t first = i % 2 ? (i + 1) / 2 : (n - i / 2) % n;
    order[i] = (first + row) % n;
  }
  // The mirror image, in which each program follows the one it preceded.
  if (row >= n) std::reverse(order.begin(), order.end());
  return order;
}
