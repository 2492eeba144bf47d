// The one extended-precision type of the library.
//
// Every intermediate of the geometry is held in a real with a 64-bit
// significand, rounded to nearest with ties to even, and is rounded to a
// 64-bit double only where a double is stored.  All such arithmetic goes
// through `Extended` and the few primitives below, so that a second,
// portable implementation can replace the hardware one without touching a
// caller.
//
// The hardware implementation is the x87 80-bit format of `long double`.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

namespace rezirevi {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended needs the 64-bit significand of the x87 format");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384);

// An extended value taken apart: value = (-1)^negative * significand * 2^exponent,
// significand with its integer bit explicit (bit 63 set for normal numbers).
struct ExtendedParts {
  bool negative;
  bool finite;        // false for infinities and NaNs
  bool nan;
  std::uint64_t significand;
  int exponent;       // of the significand's bit 0
};

inline ExtendedParts Decompose(Extended x) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &x, sizeof bytes);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  const int field = sign_exponent & 0x7FFF;
  ExtendedParts parts{};
  parts.negative = (sign_exponent & 0x8000) != 0;
  parts.significand = significand;
  if (field == 0x7FFF) {
    parts.finite = false;
    parts.nan = (significand << 1) != 0;
    parts.exponent = 0;
    return parts;
  }
  parts.finite = true;
  parts.nan = false;
  // A zero field is the denormal range: the same scale as field 1.
  parts.exponent = (field == 0 ? 1 : field) - 16383 - 63;
  return parts;
}

// The extended value (-1)^negative * significand * 2^exponent, which the
// caller guarantees to be representable: significand normalised (bit 63 set)
// with exponent + 63 in [-16382, 16383], or a denormal with exponent -16445.
inline Extended Compose(bool negative, std::uint64_t significand, int exponent) {
  int field = exponent + 63 + 16383;
  if ((significand >> 63) == 0) field = 0;  // denormal or zero
  const std::uint16_t sign_exponent =
      static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field);
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  Extended x;
  std::memcpy(&x, bytes, sizeof bytes);
  return x;
}

// A double widens to an extended value without change.
inline Extended ToExtended(double d) { return d; }

// The one place where an extended value becomes a double.  The store rounds
// to nearest; under the program's floating-point mode a value too large for
// a double traps here, and the fwait makes the trap arrive at this store
// rather than at whatever x87 instruction happens to come next.
inline double RoundToDouble(Extended x) {
  double d = static_cast<double>(x);
  asm volatile("fwait" : : "m"(d));
  return d;
}

// huge * huge for a huge finite value: the overflow that a result too large
// for the format raises, trapped under the program's mode.
inline Extended RaiseOverflow(Extended huge) {
  asm("" : "+t"(huge));  // formed at run time, where the fault is raised
  Extended r = huge * huge;
  asm volatile("fwait" : "+t"(r));
  return r;
}

// Rounded to the nearest integer, a tie going to the even one.  The caller
// guarantees that the result fits; under the program's mode an argument out
// of range is an invalid operation and traps.
inline std::int64_t RoundToInteger(Extended x) {
  std::int64_t r;
  asm volatile("fistpll %0\n\tfwait" : "=m"(r) : "t"(x) : "st");
  return r;
}

// The correctly rounded square root; a negative argument is an invalid
// operation.
inline Extended SquareRoot(Extended x) {
  Extended r;
  asm("fsqrt" : "=t"(r) : "0"(x));
  return r;
}

inline Extended Absolute(Extended x) { return __builtin_fabsl(x); }

// A constant significand * 2^exponent, formed at compile time.  Every step
// scales by a power of two, so the constant is exact when it is
// representable as a normal extended value.
constexpr Extended ExtendedConstant(std::uint64_t significand, int exponent) {
  Extended x = static_cast<Extended>(significand);  // 64 bits: exact
  for (; exponent >= 64; exponent -= 64) x *= 0x1p64L;
  for (; exponent <= -64; exponent += 64) x *= 0x1p-64L;
  for (; exponent > 0; --exponent) x *= 2;
  for (; exponent < 0; ++exponent) x *= 0.5L;
  return x;
}

}  // namespace rezirevi
