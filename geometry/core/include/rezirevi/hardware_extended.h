// Extended on the x87 unit: `long double` in its 80-bit format.  Included
// through extended.h only.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include <rezirevi/extended_bits.h>
#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended needs the 64-bit significand of the x87 format");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384);

// The x87 format exists on little-endian x86 only, where its first eight
// bytes are the significand and the next two the sign and exponent.
static_assert(std::endian::native == std::endian::little);

inline ExtendedBits BitsOf(Extended x) {
  ExtendedBits b;
  std::memcpy(&b.significand, &x, 8);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return b;
}

inline Extended FromBits(ExtendedBits b) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &b.significand, 8);
  std::memcpy(bytes + 8, &b.sign_exponent, 2);
  Extended x;
  std::memcpy(&x, bytes, sizeof bytes);
  return x;
}

// A double widens to an extended value without change.
inline Extended ToExtended(double d) { return d; }

// The one place where an extended value becomes a double.  The store rounds
// to nearest; under the program's floating-point mode a value too large for
// a double traps here, and the fwait makes the trap arrive at this store
// rather than at whatever x87 instruction happens to come next.  Store and
// wait are one statement, which the compiler keeps in its place among the
// others: the double is in memory, where a later extended operation loads
// it again directly.
[[gnu::always_inline]] inline double RoundToDouble(Extended x) {
  double d;
  asm volatile("fstpl %0\n\tfwait" : "=m"(d) : "t"(x) : "st");
  return d;
}

// RoundToDouble(x) stored at to, by the store itself: a double that is
// formed in place, where the next operation reads it, goes from the x87
// to memory and back without a copy on the way.
[[gnu::always_inline]] inline void StoreRounded(double& to, Extended x) {
  asm volatile("fstpl %0\n\tfwait" : "=m"(to) : "t"(x) : "st");
}

// The sum, product and difference of two doubles, formed and stored as
// written.
[[gnu::always_inline]] inline void StoreRoundedSum(double& to, double a, double b) {
  StoreRounded(to, ToExtended(a) + b);
}
[[gnu::always_inline]] inline void StoreRoundedProduct(double& to, double a, double b) {
  StoreRounded(to, ToExtended(a) * b);
}
[[gnu::always_inline]] inline void StoreRoundedDifference(double& to, double a, double b) {
  StoreRounded(to, ToExtended(a) - b);
}

// Raises a fault that an x87 instruction before it left pending.  The x87
// reports a fault at its next instruction; the compiler may merge the
// fwaits after several stores into one, so whatever lets text out, or ends
// the program, calls this first: no text follows a fault.
inline void DeliverPendingFaults() { asm volatile("fwait" ::: "memory"); }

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

// The sticky exception flags (extended_flags) of the x87 status word, and
// clearing them.  The denormal-operand flag is left out: the software
// Extended has no such flag.
inline unsigned ExtendedFlags() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status) : : "memory");
  return status & extended_flags::all;
}
inline void ClearExtendedFlags() { asm volatile("fnclex" : : : "memory"); }

// Whether the x87 runs as the library needs it: a 64-bit significand and
// rounding to nearest, Linux's default for a new process (the programs'
// run-time sets it too).  Another precision or rounding changes digits.
inline bool ExtendedModeIsSound() {
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  return (control & 0x0F00) == 0x0300;
}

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
