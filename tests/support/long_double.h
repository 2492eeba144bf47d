// The tests run on x86, where long double is the x87 format: they hold
// Extended, hardware or software, against it bit for bit.
#pragma once

#include <cstring>

#include <rezirevi/extended.h>

namespace testing_support {

static_assert(sizeof(long double) >= 10);

inline rezirevi::Extended FromLongDouble(long double x) {
  rezirevi::ExtendedBits b;
  std::memcpy(&b.significand, &x, 8);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return rezirevi::FromBits(b);
}

inline long double ToLongDouble(rezirevi::Extended x) {
  const rezirevi::ExtendedBits b = rezirevi::BitsOf(x);
  long double r = 0;
  std::memcpy(&r, &b.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&r) + 8, &b.sign_exponent, 2);
  return r;
}

}  // namespace testing_support
