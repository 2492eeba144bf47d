// The bit fields of the x87 extended format, as both implementations of
// Extended hold them.
#pragma once

#include <rezirevi/variant.h>
#include <cstdint>

namespace rezirevi::inline REZIREVI_VARIANT {

// value = (-1)^sign * significand * 2^(field - 16383 - 63), field the low 15
// bits of sign_exponent and the significand's integer bit explicit; a zero
// field is the denormal range, at the scale of field 1.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
};

inline constexpr int ExtendedBias = 16383;
inline constexpr std::uint16_t ExtendedSignBit = 0x8000;
// The exponent field's mask, and its value for infinities and NaNs.
inline constexpr int ExtendedMaxField = 0x7FFF;

// What an 80-bit pattern is, the one classification of them all.  The
// unsupported encodings are those the x87 refuses as operands, an invalid
// operation: an unnormal (a nonzero exponent without the integer bit), a
// pseudo-infinity or a pseudo-NaN.  No arithmetic produces one.
enum class ExtendedClass { zero, denormal, normal, infinity, nan, unsupported };

constexpr ExtendedClass Classify(ExtendedBits b) {
  const int field = b.sign_exponent & ExtendedMaxField;
  const bool integer_bit = (b.significand >> 63) != 0;
  if (field == ExtendedMaxField) {
    if (!integer_bit) return ExtendedClass::unsupported;
    return (b.significand << 1) == 0 ? ExtendedClass::infinity : ExtendedClass::nan;
  }
  if (field != 0) return integer_bit ? ExtendedClass::normal : ExtendedClass::unsupported;
  // A zero field with the integer bit set, a pseudo-denormal, is a valid
  // operand: the value of the same bits at the scale of field 1.
  return b.significand == 0 ? ExtendedClass::zero : ExtendedClass::denormal;
}

constexpr bool IsNegative(ExtendedBits b) { return (b.sign_exponent & ExtendedSignBit) != 0; }

// The exception flags of extended arithmetic, at the places of the x87
// status word; sticky, as there (see ExtendedFlags).
namespace extended_flags {
inline constexpr unsigned invalid = 0x01;
inline constexpr unsigned divide_by_zero = 0x04;
inline constexpr unsigned overflow = 0x08;
inline constexpr unsigned underflow = 0x10;
inline constexpr unsigned inexact = 0x20;
inline constexpr unsigned all = invalid | divide_by_zero | overflow | underflow | inexact;
}  // namespace extended_flags

}  // namespace rezirevi
