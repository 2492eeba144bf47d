// The least time of a benchmark's repetitions, reported beside their mean
// and median: on a shared machine other work only ever adds time, so the
// least is the steadiest measure of the code's own, and the ratios at the
// end of a run are taken from it.
#pragma once

#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

namespace bench_least {

inline double Least(const std::vector<double>& times) {
  return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

}  // namespace bench_least
