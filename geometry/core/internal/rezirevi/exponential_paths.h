// The two evaluations behind Exponential, apart from the rounding that
// decides between them: for the tests that hold each to its error bound.
#pragma once

#include <rezirevi/variant.h>

#include <cstdint>

#include <rezirevi/extended.h>
#include <rezirevi/wide_fixed.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// e^x = (product +- bound) 2^(binary - fraction), product in [2^fraction,
// 2^(fraction + 1)) or a hair above.
struct ExponentialApproximation {
  Wide<8> product;
  Wide<8> bound;
  int fraction;
  std::int64_t binary;
};

// For a finite nonzero x with |x| below 2^14, the only arguments that are
// evaluated.
ExponentialApproximation FastExponential(Extended x);
ExponentialApproximation SlowExponential(Extended x);

}  // namespace rezirevi
