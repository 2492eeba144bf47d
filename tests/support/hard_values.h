// Values where a formatter goes wrong, as the x87's long double: decimal
// near-ties, neighbours of powers, subnormals, the largest doubles, any bit
// pattern, and extended products with all 64 bits in use.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include "xorshift.h"

namespace testing_support {

// Values where a formatter goes wrong: decimal near-ties at the 16th and
// 17th significant digit, the neighbours of powers of 2 and of 10,
// subnormals, the largest doubles, any bit pattern, and extended values
// with all 64 bits of their significand in use.
class HardValues {
 public:
  std::uint64_t Next() { return testing_support::XorShift(state_); }

  long double Value() {
    switch (Next() % 8) {
      case 0:
        return NearDecimalTie(16);
      case 1:
        return NearDecimalTie(17);
      case 2:
        return Neighbour(std::ldexp(1.0, static_cast<int>(Next() % 2098) - 1074));
      case 3:
        return Neighbour(std::pow(10.0L, static_cast<int>(Next() % 632) - 323));
      case 4:
        return Bits(Next() & 0x000FFFFFFFFFFFFFu);  // subnormal
      case 5:
        return Bits(0x7FEFFFFFFFFFFFFFu - Next() % 64);  // the largest
      case 6:
        return Bits(Next() & 0x7FFFFFFFFFFFFFFFu);
      default: {  // an extended product of two doubles, as a report prints once
        const double a = static_cast<double>(Bits(Next() & 0x3FFFFFFFFFFFFFFFu));
        return static_cast<long double>(a) * static_cast<long double>(a);
      }
    }
  }

 private:
  long double Bits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, 8);
    return std::isfinite(d) ? d : 1.0;
  }

  long double Neighbour(long double x) {
    for (int steps = static_cast<int>(Next() % 7) - 3; steps != 0; steps += steps < 0 ? 1 : -1)
      x = steps < 0 ? std::nextafter(static_cast<double>(x), 0.0)
                    : std::nextafter(static_cast<double>(x), INFINITY);
    return x;
  }

  // The double nearest to a decimal whose digit at `place` is a 5 with
  // nothing after it, or one of its neighbours.
  long double NearDecimalTie(int place) {
    char text[64];
    const std::uint64_t digits = 1000000000000000u + Next() % 9000000000000000u;  // 16 digits
    const int exponent = static_cast<int>(Next() % 600) - 300;
    const auto leading = static_cast<unsigned long long>(place == 16 ? digits / 10 : digits);
    (void)std::snprintf(text, sizeof text, "%llu5e%d", leading, exponent);
    return Neighbour(std::strtod(text, nullptr));
  }

  std::uint64_t state_ = 0x853C49E6748FEA9Bu;
};

}  // namespace testing_support
