// Extended in software, on machines without the x87 unit or where it is
// chosen: SoftExtended and the primitives over it.  Included through
// extended.h only.
#pragma once

#include <rezirevi/variant.h>
#include <bit>
#include <cstdint>

#include <rezirevi/extended_bits.h>
#include <rezirevi/soft_extended.h>

namespace rezirevi::inline REZIREVI_VARIANT {

using Extended = SoftExtended;

inline ExtendedBits BitsOf(Extended x) { return x.bits(); }
constexpr Extended FromBits(ExtendedBits b) { return SoftExtended::FromBits(b); }

inline Extended ToExtended(double d) { return d; }

// Rounded once, to nearest; a value too large for a double is an overflow.
[[gnu::always_inline]] inline double RoundToDouble(Extended x) {
  unsigned flags = 0;
  const double d = soft_fast::RoundToDouble(x.parts(), flags);
  CheckFaults(flags);
  return d;
}

[[gnu::always_inline]] inline void StoreRounded(double& to, Extended x) { to = RoundToDouble(x); }

// The sum, difference and product of two doubles, stored: decided from the
// double operation when that gives the same bits, else formed as written.
template <bool (*Decide)(double, double, double&, unsigned&), class Full>
[[gnu::always_inline]] inline void StoreDecided(double& to, double a, double b, Full full) {
  unsigned flags = 0;
  double r;
  if (Decide(a, b, r, flags)) [[likely]] {
    CheckFaults(flags);
    to = r;
  } else {
    StoreRounded(to, full(ToExtended(a), b));
  }
}
[[gnu::always_inline]] inline void StoreRoundedSum(double& to, double a, double b) {
  StoreDecided<soft_fast::SumOfDoubles>(to, a, b, [](Extended x, double y) { return x + y; });
}
[[gnu::always_inline]] inline void StoreRoundedDifference(double& to, double a, double b) {
  StoreDecided<soft_fast::DifferenceOfDoubles>(to, a, b,
                                               [](Extended x, double y) { return x - y; });
}
[[gnu::always_inline]] inline void StoreRoundedProduct(double& to, double a, double b) {
  StoreDecided<soft_fast::ProductOfDoubles>(to, a, b, [](Extended x, double y) { return x * y; });
}

[[gnu::always_inline]] inline std::int64_t RoundToInteger(Extended x) {
  unsigned flags = 0;
  const std::int64_t r = soft_fast::ToInt64(x.parts(), flags);
  CheckFaults(flags);
  return r;
}

[[gnu::always_inline]] inline Extended SquareRoot(Extended x) {
  unsigned flags = 0;
  const ExtendedBits r = SoftSquareRoot(x.bits(), flags);
  CheckFaults(flags);
  return FromBits(r);
}

inline Extended Absolute(Extended x) {
  soft_fast::Parts p = x.parts();
  p.sign = 0;
  return Extended::FromParts(p);
}

// The software detects every fault at once: nothing is ever pending.
inline void DeliverPendingFaults() {}

// The overflow of a result too large for the format: infinity, as the
// x87 gives it with overflow masked.
inline Extended RaiseOverflow(Extended) {
  CheckFaults(soft_flags::overflow | soft_flags::inexact);
  return FromBits({std::uint64_t{1} << 63, ExtendedMaxField});
}

// The sticky exception flags (extended_flags), and clearing them.
inline unsigned ExtendedFlags() { return soft_sticky_flags; }
inline void ClearExtendedFlags() {
  soft_sticky_flags = 0;
  soft_flags_to_record = ~0u;
}

// The software rounds as the library needs it whatever the machine's state.
inline bool ExtendedModeIsSound() { return true; }

constexpr Extended ExtendedConstant(std::uint64_t significand, int exponent) {
  if (significand == 0) return Extended{};
  const int shift = std::countl_zero(significand);
  significand <<= shift;
  exponent -= shift;
  const int field = exponent + 63 + ExtendedBias;
  // Below the normal range: a denormal, at the scale of field 1, exact when
  // no set bit is shifted out.
  if (field <= 0) return FromBits({field > -63 ? significand >> (1 - field) : 0, 0});
  return FromBits({significand, static_cast<std::uint16_t>(field)});
}

}  // namespace rezirevi
