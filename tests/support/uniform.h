// Arguments from a seeded generator: uniform extended values in [-limit,
// limit], every bit of the significand random.
#pragma once

#include <cstdint>

namespace testing_support {

inline long double Uniform(std::uint64_t& state, long double limit) {
  state = state * 6364136223846793005u + 1442695040888963407u;
  const std::uint64_t a = state;
  state = state * 6364136223846793005u + 1442695040888963407u;
  const long double unit =
      static_cast<long double>(a) * 0x1p-64L + static_cast<long double>(state >> 11) * 0x1p-117L;
  return (2 * unit - 1) * limit;
}

}  // namespace testing_support
