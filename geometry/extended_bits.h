// The bit fields of the x87 extended format, as both implementations of
// Extended hold them.
#pragma once

#include <cstdint>

namespace rezirevi {

// value = (-1)^sign * significand * 2^(field - 16383 - 63), field the low 15
// bits of sign_exponent and the significand's integer bit explicit; a zero
// field is the denormal range, at the scale of field 1.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
};

inline constexpr int ExtendedBias = 16383;
inline constexpr int ExtendedMaxField = 0x7FFF;  // infinities and NaNs

}  // namespace rezirevi
