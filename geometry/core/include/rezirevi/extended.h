// The one extended-precision type of the library.
//
// Every intermediate of the geometry is held in a real with a 64-bit
// significand, rounded to nearest with ties to even, and is rounded to a
// 64-bit double only where a double is stored.  All such arithmetic goes
// through `Extended` and the primitives below:
//
//   ToExtended(double)         exact widening
//   RoundToDouble(x)           the one rounding to a double
//   StoreRounded(d, x)         the same, stored at d
//   StoreRoundedSum(d, a, b)   StoreRounded(d, ToExtended(a) + b), for
//   StoreRoundedDifference     two doubles a and b (and with -, *)
//   StoreRoundedProduct
//   RoundToInteger(x)          to the nearest integer, ties to even
//   SquareRoot(x), Absolute(x)
//   RaiseOverflow(huge)        the overflow of a result too large
//   DeliverPendingFaults()     a fault still pending is raised here
//   ExtendedConstant(s, e)     s 2^e, at compile time
//   BitsOf(x), FromBits(b)     the x87 bit fields
//   ExtendedFlags()            the sticky exception flags (extended_flags)
//   ClearExtendedFlags()
//   ExtendedModeIsSound()      the floating-point state is as needed
//
// Two implementations give the same bits: the x87 hardware's `long double`,
// and a software one for machines without it (or chosen with the CMake
// option REZIREVI_SOFT_EXTENDED).  Both record the same sticky flags and
// give the same masked results (infinities, NaNs) unless something traps:
// the programs' run-time unmasks the x87's traps for invalid operation,
// division by zero and overflow, and installs the fault policy to which the
// software reports the same three (<rezirevi/faults.h>), so that both end a
// program with the same run-time error codes.
//
// What the library needs of its caller's floating-point state, on the
// hardware: the x87 at 64-bit precision, rounding to nearest, which is
// Linux's default for every new process; ExtendedModeIsSound checks it.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include <rezirevi/extended_bits.h>
#include <rezirevi/variant.h>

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
  const ExtendedClass c = Classify(b);
  ExtendedParts parts{};
  parts.negative = IsNegative(b);
  parts.significand = b.significand;
  if (c == ExtendedClass::infinity || c == ExtendedClass::nan || c == ExtendedClass::unsupported) {
    parts.finite = false;
    parts.nan = c != ExtendedClass::infinity;  // an unsupported encoding is not a number
    return parts;
  }
  parts.finite = true;
  const int field = b.sign_exponent & ExtendedMaxField;
  parts.exponent = (field == 0 ? 1 : field) - ExtendedBias - 63;
  return parts;
}

// The extended value (-1)^negative * significand * 2^exponent, which the
// caller guarantees to be representable: significand normalised (bit 63 set)
// with exponent + 63 in [-16382, 16383], or a denormal with exponent -16445.
inline Extended Compose(bool negative, std::uint64_t significand, int exponent) {
  int field = exponent + 63 + ExtendedBias;
  if ((significand >> 63) == 0) field = 0;  // denormal or zero
  return FromBits(
      {significand, static_cast<std::uint16_t>((negative ? ExtendedSignBit : 0) | field)});
}

}  // namespace rezirevi

namespace rezirevi::inline REZIREVI_VARIANT {

// The operations that both implementations offer, with the same signatures:
// the one list that each of them is checked against where it is built.
template <class E>
concept ExtendedImplementation = std::is_same_v<decltype(&ToExtended), E (*)(double)> &&
    std::is_same_v<decltype(&RoundToDouble), double (*)(E)> &&
    std::is_same_v<decltype(&StoreRounded), void (*)(double&, E)> &&
    std::is_same_v<decltype(&RoundToInteger), std::int64_t (*)(E)> &&
    std::is_same_v<decltype(&SquareRoot), E (*)(E)> &&
    std::is_same_v<decltype(&Absolute), E (*)(E)> &&
    std::is_same_v<decltype(&RaiseOverflow), E (*)(E)> &&
    std::is_same_v<decltype(&DeliverPendingFaults), void (*)()> &&
    std::is_same_v<decltype(&BitsOf), ExtendedBits (*)(E)> &&
    std::is_same_v<decltype(&FromBits), E (*)(ExtendedBits)> &&
    std::is_same_v<decltype(&ExtendedConstant), E (*)(std::uint64_t, int)> &&
    std::is_same_v<decltype(&ExtendedFlags), unsigned (*)()> &&
    std::is_same_v<decltype(&ClearExtendedFlags), void (*)()> &&
    std::is_same_v<decltype(&ExtendedModeIsSound), bool (*)()> &&
    requires(E a, E b, double d, double& to, int i, std::int64_t l, std::uint64_t u) {
  { StoreRoundedSum(to, d, d) } -> std::same_as<void>;
  { StoreRoundedDifference(to, d, d) } -> std::same_as<void>;
  { StoreRoundedProduct(to, d, d) } -> std::same_as<void>;
  { a + b } -> std::same_as<E>;
  { a - b } -> std::same_as<E>;
  { a* b } -> std::same_as<E>;
  { a / b } -> std::same_as<E>;
  { -a } -> std::same_as<E>;
  { a == b } -> std::same_as<bool>;
  { a != b } -> std::same_as<bool>;
  { a < b } -> std::same_as<bool>;
  { a <= b } -> std::same_as<bool>;
  { a > b } -> std::same_as<bool>;
  { a >= b } -> std::same_as<bool>;
  E(d);
  E(i);
  E(l);
  E(u);
  E{};
};

static_assert(ExtendedImplementation<Extended>);

}  // namespace rezirevi
