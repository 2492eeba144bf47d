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
