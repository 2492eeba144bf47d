// The seeded inputs that the benchmarks share, so that their times compare.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench_inputs {

inline constexpr std::size_t Count = 4096;

// The text benchmarks take the values Batch at a time, one after another,
// and report the time per value.
inline constexpr std::size_t Batch = 8;
static_assert(Count % Batch == 0);

inline std::size_t NextBatch(std::size_t i, std::size_t count) {
  i += Batch;
  return i == count ? 0 : i;
}

inline std::uint64_t Next(std::uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// Magnitudes log-uniform in [1e-12, 1e3], either sign: the values of a report.
inline std::vector<double> ReportRange() {
  std::vector<double> v;
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (std::size_t i = 0; i < Count; ++i) {
    const double unit = static_cast<double>(Next(state) >> 11) * 0x1p-53;
    const double value = std::pow(10.0, -12 + 15 * unit);
    v.push_back((Next(state) & 1) ? -value : value);
  }
  return v;
}

// Random finite bit patterns, subnormals included.
inline std::vector<double> AnyFinite() {
  std::vector<double> v;
  std::uint64_t state = 0x2545F4914F6CDD1Du;
  while (v.size() < Count) {
    const std::uint64_t bits = Next(state);
    double d;
    std::memcpy(&d, &bits, 8);
    if (std::isfinite(d)) v.push_back(d);
  }
  return v;
}

}  // namespace bench_inputs
