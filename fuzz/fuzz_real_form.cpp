// The default real form of arbitrary 64-bit and 80-bit patterns: always 23
// characters of the documented shape, and for a finite value a number within
// the form's rounding of the value.
//
// Both implementations of Extended format every input, and their texts must
// be the same byte for byte.
//
// Input: 8 bytes, a double; or 10 bytes, an extended value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The formatter on each implementation, from the library built on it.
namespace rezirevi {
inline namespace hardware_extended {
void FuzzFormatBits(std::uint64_t significand, std::uint16_t sign_exponent, char* text);
void FuzzFormatDouble(double d, char* text);
}  // namespace hardware_extended
inline namespace software_extended {
void FuzzFormatBits(std::uint64_t significand, std::uint16_t sign_exponent, char* text);
void FuzzFormatDouble(double d, char* text);
}  // namespace software_extended
}  // namespace rezirevi

namespace {

constexpr std::size_t DefaultRealFormLength = 23;

// The software implementation must write what the hardware writes.
void CheckSame(const char* hardware, const char* software) {
  if (std::memcmp(hardware, software, DefaultRealFormLength) != 0) std::abort();
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

void CheckShape(const char* t) {
  if (t[0] != ' ' && t[0] != '-') std::abort();
  if (!Digit(t[1]) || t[2] != '.') std::abort();
  for (int i = 3; i < 17; ++i)
    if (!Digit(t[i])) std::abort();
  if (t[17] != 'E' || (t[18] != '+' && t[18] != '-')) std::abort();
  for (int i = 19; i < 23; ++i)
    if (!Digit(t[i])) std::abort();
}

// 15 significant digits of the value rounded at the 16th (or, when scaled to
// 10 or more, at the 17th and cut after the 15th), after a scaling whose
// roundings add a few units of 2^-64: within 1.1e-14 of the value.
void CheckValue(long double x, const char* t) {
  const std::string text(t, DefaultRealFormLength);
  const long double back = std::strtold(text.c_str(), nullptr);
  if (x == 0) {
    if (back != 0 || std::signbit(x) != (t[0] == '-')) std::abort();
    return;
  }
  if ((t[0] == '-') != std::signbit(x)) std::abort();
  if (!(std::fabs((back - x) / x) <= 1.1e-14L)) std::abort();
  if (t[1] == '0') std::abort();  // a nonzero value never leads with 0
}

// Canonical extended encodings: an exponent field of 0 with the integer bit
// clear, or any other finite field with it set.
bool Canonical(std::uint64_t significand, unsigned field) {
  const bool integer_bit = (significand >> 63) != 0;
  return field == 0 ? !integer_bit : integer_bit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char text[DefaultRealFormLength];
  char soft[DefaultRealFormLength];
  if (size == 8) {
    double d;
    std::memcpy(&d, data, 8);
    rezirevi::hardware_extended::FuzzFormatDouble(d, text);
    rezirevi::software_extended::FuzzFormatDouble(d, soft);
    CheckSame(text, soft);
    if (std::isnan(d) || std::isinf(d)) return 0;
    CheckShape(text);
    CheckValue(d, text);
  } else if (size == 10) {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::memcpy(&significand, data, 8);
    std::memcpy(&sign_exponent, data + 8, 2);
    const unsigned field = sign_exponent & 0x7FFFu;
    long double x = 0;
    std::memcpy(&x, data, 10);
    // Whatever the pattern: no crash, 23 characters, the same on both.
    rezirevi::hardware_extended::FuzzFormatBits(significand, sign_exponent, text);
    rezirevi::software_extended::FuzzFormatBits(significand, sign_exponent, soft);
    CheckSame(text, soft);
    if (field == 0x7FFF || !Canonical(significand, field)) return 0;
    CheckShape(text);
    CheckValue(x, text);
  }
  return 0;
}
