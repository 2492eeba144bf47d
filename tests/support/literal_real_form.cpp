/*
 * Formats an extended value as fixed-width decimal text. NaNs and infinities leave early as
 * right-aligned words. Other values are scaled by powers of ten, turned into a 19-digit integer,
 * rounded on its characters and written with 15 digits and a four-digit exponent.
 */
#include "literal_real_form.h"

#include <cstring>

#include <rezirevi/powers_of_ten.h>

namespace testing_support {

using namespace rezirevi;

namespace {

Extended Power(PowerOfTen p) { return ExtendedConstant(p.significand, p.exponent); }

// Counting leading zeros needs a nonzero significand, so the scaling loop tests for zero first.
int BinaryExponent(Extended a) {
  const ExtendedParts p = Decompose(a);
  return p.exponent + 63 - __builtin_clzll(p.significand);
}

void Word(const char* word, char* out) {
  const std::size_t n = std::strlen(word);
  std::memset(out, ' ', DefaultRealFormLength - n);
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a field, not a string
  std::memcpy(out + DefaultRealFormLength - n, word, n);
}

}  // namespace

void LiteralDefaultReal(Extended x, char out[DefaultRealFormLength]) {
  // 1. Words; encodings the x87 refuses count as NaN.
  const ExtendedBits bits = BitsOf(x);
  const bool unsupported = (bits.sign_exponent & 0x7FFF) != 0 && (bits.significand >> 63) == 0;
  const ExtendedParts parts = Decompose(x);
  if (parts.nan || unsupported) return Word("Nan", out);
  if (!parts.finite) return Word(parts.negative ? "-Inf" : "+Inf", out);
  // 2. The sign character.
  out[0] = parts.negative ? '-' : ' ';
  // 3. Decimal scaling.
  Extended a = Absolute(x);
  int e = 0;
  for (;;) {
    if (a == 0) break;
    const int b = BinaryExponent(a);
    // 19728 / 65536 is close to log10(2) and the shift rounds down, so b from 0 to 3 gives 0 and
    // ends the loop with a in [1, 16). For 1000, b = 9 gives k = 2, leaving a = 10.
    const int k = (b * 19728) >> 16;
    if (k == 0) break;
    e = e + k;
    const int m = k < 0 ? -k : k;
    if (k > 0) {
      a = a / Power(SmallPowersOfTen[m % 32]);
      if (m / 32 != 0) a = a / Power(LargePowersOfTen[m / 32]);
    } else {
      a = a * Power(SmallPowersOfTen[m % 32]);
      if (m / 32 != 0) a = a * Power(LargePowersOfTen[m / 32]);
    }
  }
  // 4. Digits.
  std::uint64_t t = static_cast<std::uint64_t>(RoundToInteger(a * Power(SmallPowersOfTen[17])));
  char d[19];
  // With a below 16, t stays within 1.6e18, so the first of 19 digits is 0 or 1.
  if (t >= 1000000000000000000u) {
    t -= 1000000000000000000u;
    d[0] = '1';
  } else {
    d[0] = '0';
  }
  for (int i = 18; i >= 1; --i) {
    d[i] = static_cast<char>('0' + t % 10);
    t /= 10;
  }
  // 5. Rounding at D[16].
  if (d[16] >= '5') {
    int i = 15;
    // The carry ends at d[0] at the latest, since that is never 9.
    for (;;) {
      if (d[i] == '9') {
        d[i] = '0';
        --i;
      } else {
        d[i] = static_cast<char>(d[i] + 1);
        break;
      }
    }
  }
  // 6. Choice of digits.
  const char* digits;
  // A leading 1 means ten or more: 1000 arrives with e = 2 and prints E+0003.
  if (d[0] == '0') {
    digits = d + 1;
  } else {
    digits = d;
    e = e + 1;
  }
  // 7. Text.
  out[1] = digits[0];
  out[2] = '.';
  for (int i = 1; i <= 14; ++i) out[2 + i] = digits[i];
  out[17] = 'E';
  out[18] = e < 0 ? '-' : '+';
  int m = e < 0 ? -e : e;
  for (int i = 22; i >= 19; --i) {
    out[i] = static_cast<char>('0' + m % 10);
    m /= 10;
  }
}

}  // namespace testing_support
