// The exponential's reference on x86: the 113-bit quad library's expq,
// correctly rounded to the x87's 64 bits where that rounding is decided,
// and the test arguments' generator.
#pragma once

#include <quadmath.h>
#include <cmath>
#include <cstdint>

namespace testing_support {

struct Reference {
  bool decided;       // false when the quad result is too near a rounding boundary
  long double value;  // e^x correctly rounded to 64 bits
};

// expq is within a few units of 2^-112 of e^x; a 64-bit rounding decided by
// a margin of more than 2^-100 of the value is decided for e^x too.
inline Reference ReferenceExp(long double x) {
  const __float128 q = expq(static_cast<__float128>(x));
  const long double rounded = static_cast<long double>(q);
  const long double other =
      static_cast<__float128>(rounded) < q ? nextafterl(rounded, INFINITY) : nextafterl(rounded, 0);
  const __float128 boundary = (static_cast<__float128>(rounded) + other) / 2;
  const __float128 margin = fabsq(q - boundary);
  return {margin > ldexpq(fabsq(q), -100), rounded};
}

// Arguments in the programs' range and beyond, from a seeded generator:
// uniform extended values in [-limit, limit], every bit of the significand
// random.
inline long double Uniform(std::uint64_t& state, long double limit) {
  state = state * 6364136223846793005u + 1442695040888963407u;
  const std::uint64_t a = state;
  state = state * 6364136223846793005u + 1442695040888963407u;
  const long double unit =
      static_cast<long double>(a) * 0x1p-64L + static_cast<long double>(state >> 11) * 0x1p-117L;
  return (2 * unit - 1) * limit;
}

}  // namespace testing_support
