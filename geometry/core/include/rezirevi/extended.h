// The one extended-precision type of the library.
//
// Every intermediate of the geometry is held in a real with a 64-bit
// significand, rounded to nearest with ties to even, and is rounded to a
// 64-bit double only where a double is stored.  All such arithmetic goes
// through `Extended` and the primitives below:
//
//   ToExtended(double)         exact widening
//   RoundToDouble(x)           the one rounding to a double
//   RoundToInteger(x)          to the nearest integer, ties to even
//   SquareRoot(x), Absolute(x)
//   RaiseOverflow(huge)        the overflow of a result too large
//   DeliverPendingFaults()     a fault still pending is raised here
//   ExtendedConstant(s, e)     s 2^e, at compile time
//   BitsOf(x), FromBits(b)     the x87 bit fields
//
// Two implementations give the same bits: the x87 hardware's `long double`,
// and a software one for machines without it (or chosen with the CMake
// option REZIREVI_SOFT_EXTENDED).  Faults are trapped by the one and
// detected by the other, with the same run-time error codes.
#pragma once

#include <rezirevi/variant.h>
#include <rezirevi/extended_bits.h>

#if REZIREVI_SOFT_EXTENDED
#include <rezirevi/software_extended.h>
#else
#include <rezirevi/hardware_extended.h>
#endif

namespace rezirevi::inline REZIREVI_VARIANT {

// An extended value taken apart: value = (-1)^negative * significand *
// 2^exponent, significand with its integer bit explicit (bit 63 set for
// normal numbers).
struct ExtendedParts {
  bool negative;
  bool finite;  // false for infinities and NaNs
  bool nan;
  std::uint64_t significand;
  int exponent;  // of the significand's bit 0
};

inline ExtendedParts Decompose(Extended x) {
  const ExtendedBits b = BitsOf(x);
  const int field = b.sign_exponent & ExtendedMaxField;
  ExtendedParts parts{};
  parts.negative = (b.sign_exponent & 0x8000) != 0;
  parts.significand = b.significand;
  if (field == ExtendedMaxField) {
    parts.finite = false;
    parts.nan = (b.significand << 1) != 0;
    return parts;
  }
  parts.finite = true;
  parts.exponent = (field == 0 ? 1 : field) - ExtendedBias - 63;
  return parts;
}

// The extended value (-1)^negative * significand * 2^exponent, which the
// caller guarantees to be representable: significand normalised (bit 63 set)
// with exponent + 63 in [-16382, 16383], or a denormal with exponent -16445.
inline Extended Compose(bool negative, std::uint64_t significand, int exponent) {
  int field = exponent + 63 + ExtendedBias;
  if ((significand >> 63) == 0) field = 0;  // denormal or zero
  return FromBits({significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field)});
}

}  // namespace rezirevi::inline REZIREVI_VARIANT
