// Operands of the extended format where an implementation goes wrong, from a
// seeded generator of integers only: the same sequence on every machine.
#pragma once

#include <cstdint>

#include <rezirevi/extended_bits.h>
#include "xorshift.h"

namespace testing_support {

using rezirevi::ExtendedBias;
using rezirevi::ExtendedBits;
using rezirevi::ExtendedMaxField;

// Operands that favour the hard cases: exponents at the ends of the range,
// where doubles become subnormal or overflow, and close to each other
// (cancellation, carries); significands that are all ones, a lone integer
// bit, or short, so that sums and products fall on ties.
class HardCases {
 public:
  explicit HardCases(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() { return testing_support::XorShift(state_); }

  int Field() {
    switch (Next() % 8) {
      case 0:
        return static_cast<int>(Next() % 4);  // denormal and least normal
      case 1:
        return ExtendedMaxField - 1 - static_cast<int>(Next() % 4);  // near overflow
      case 2:
        return ExtendedBias - 1022 - static_cast<int>(Next() % 60);  // double subnormals
      case 3:
        return ExtendedBias + 1020 + static_cast<int>(Next() % 8);  // double overflow
      case 4:
        return static_cast<int>(Next() % ExtendedMaxField);
      default:
        return ExtendedBias - 40 + static_cast<int>(Next() % 80);
    }
  }

  std::uint64_t Significand() {
    const std::uint64_t r = Next();
    switch (Next() % 8) {
      case 0:
        return ~std::uint64_t{0};
      case 1:
        return std::uint64_t{1} << 63;
      case 2:
        return (std::uint64_t{1} << 63) | (r & 0xFFFF);  // low bits only
      case 3:
        return (std::uint64_t{1} << 63) | (r << (Next() % 63) >> 1);  // short
      case 4:
        return ~std::uint64_t{0} << (Next() % 64);  // ones then zeros
      case 5:
        return (std::uint64_t{1} << 63) | (r & ~(~std::uint64_t{0} << (Next() % 64)));
      default:
        return r | (std::uint64_t{1} << 63);
    }
  }

  // A value, most of the time in and around the range of a 64-bit integer:
  // for the conversions to one.
  ExtendedBits IntegerRangeValue() {
    ExtendedBits a = Value();
    if (Next() % 2) {
      a.sign_exponent =
          static_cast<std::uint16_t>((a.sign_exponent & 0x8000) | (ExtendedBias - 3 + Next() % 68));
      a.significand |= std::uint64_t{1} << 63;
    }
    return a;
  }

  ExtendedBits Value() {
    const std::uint16_t sign = (Next() & 1) ? 0x8000 : 0;
    const unsigned kind = Next() % 64;
    if (kind == 0) return {0, sign};  // zeros of both signs
    if (kind == 1) return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7FFF)};
    const int field = Field();
    std::uint64_t s = Significand();
    if (field == 0) s &= ~(std::uint64_t{1} << 63);  // a denormal has no integer bit
    return {s, static_cast<std::uint16_t>(sign | field)};
  }

  // A second operand near the first: the same or an adjacent exponent, for
  // cancellation and carries, or anything.
  ExtendedBits Partner(ExtendedBits a) {
    if (Next() % 3 != 0) return Value();
    ExtendedBits b = Value();
    int field = (a.sign_exponent & 0x7FFF) + static_cast<int>(Next() % 5) - 2 -
                static_cast<int>(Next() % 2) * static_cast<int>(Next() % 70);
    if (field < 1 || field >= ExtendedMaxField) return b;
    b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | field);
    b.significand |= std::uint64_t{1} << 63;
    if (Next() % 4 == 0) b.significand = a.significand ^ (Next() & 0xFF);
    return b;
  }

 private:
  std::uint64_t state_;
};

}  // namespace testing_support
