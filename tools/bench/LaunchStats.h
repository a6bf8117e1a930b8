// The benchmark's statistics: medians, the paired ratio of two programs' launches, and the order
// in which the programs take their turns in a round. Plain functions, tested without launching.
#pragma once

#include <cstddef>
#include <vector>

double Median(std::vector<double> values);

// The median of every try's own ratio of a to b, and the least and greatest of the rounds'
// medians of them.
struct LaunchRatio {
  double median, least, greatest;
};

// `a` and `b` hold one launch per try, `triesPerRound` tries a round, the same index being the
// same try for both.
LaunchRatio CompareLaunches(const std::vector<double>& a, const std::vector<double>& b, int triesPerRound);

// The order of `n` programs in round `round`: a Williams design, in which, over a cycle of n
// rounds (2n for an odd n), each program takes each place equally often and follows each other
// program equally often, so that neither a place nor the program before it, whose leftovers a
// launch meets, favours one. Two programs alternate: A B, B A.
std::vector<size_t> Order(size_t n, int round);
