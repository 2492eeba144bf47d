// The tests compare with the x87 unit through long double where it is the
// x87 format (x86): they hold Extended, hardware or software, against it bit
// for bit.  Elsewhere those tests say so and are skipped; the x86-64 build's
// reference vectors stand in for the hardware there.
#pragma once

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <rezirevi/extended.h>

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define REZIREVI_X87_LONG_DOUBLE_IN_TESTS 1
#else
#define REZIREVI_X87_LONG_DOUBLE_IN_TESTS 0
#endif

namespace testing_support {

inline constexpr bool LongDoubleIsX87 = REZIREVI_X87_LONG_DOUBLE_IN_TESTS != 0;

inline rezirevi::Extended FromLongDouble(long double x) {
#if REZIREVI_X87_LONG_DOUBLE_IN_TESTS
  rezirevi::ExtendedBits b;
  std::memcpy(&b.significand, &x, 8);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return rezirevi::FromBits(b);
#else
  // Elsewhere only the doubles, which every machine holds alike; a test
  // that needs more skips before it gets here.
  const double d = static_cast<double>(x);
  if (!(d == x) && !std::isnan(x)) std::abort();
  return rezirevi::ToExtended(d);
#endif
}

inline long double ToLongDouble(rezirevi::Extended x) {
#if REZIREVI_X87_LONG_DOUBLE_IN_TESTS
  const rezirevi::ExtendedBits b = rezirevi::BitsOf(x);
  long double r = 0;
  std::memcpy(&r, &b.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&r) + 8, &b.sign_exponent, 2);
  return r;
#else
  (void)x;
  std::abort();  // only reached past SKIP_WITHOUT_X87
#endif
}

}  // namespace testing_support

// The first statement of a test that compares with the x87's own results.
#define SKIP_WITHOUT_X87()                                                              \
  if (!testing_support::LongDoubleIsX87)                                                \
  GTEST_SKIP() << "needs long double in the x87 format to compare with; the reference " \
                  "vectors of the x86-64 build check this machine instead"
