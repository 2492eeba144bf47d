#include "real_form.h"

#include <cstring>

#include "powers_of_ten.h"

namespace rezirevi {

namespace {

constexpr Extended ToExtended(PowerOfTen p) { return ExtendedConstant(p.significand, p.exponent); }

// The tables in extended form, built at compile time from the exact bit
// patterns.
constexpr auto SmallPowers = [] {
  struct {
    Extended v[32];
  } t{};
  for (int n = 0; n < 32; ++n) t.v[n] = ToExtended(SmallPowersOfTen[n]);
  return t;
}();

constexpr auto LargePowers = [] {
  struct {
    Extended v[LargePowersOfTenCount];
  } t{};
  for (int j = 0; j < LargePowersOfTenCount; ++j) t.v[j] = ToExtended(LargePowersOfTen[j]);
  return t;
}();

// 2^b <= a < 2^(b+1) for a finite a > 0.
int BinaryExponent(Extended a) {
  const ExtendedParts p = Decompose(a);
  return p.exponent + 63 - __builtin_clzll(p.significand);
}

// a * 10^-k: by the power for |k| mod 32 first, then by the one for the
// multiple of 32, each step rounded.
Extended ScaleByPowerOfTen(Extended a, int k) {
  const int m = k < 0 ? -k : k;
  if (k > 0) {
    a = a / SmallPowers.v[m % 32];
    if (m / 32 != 0) a = a / LargePowers.v[m / 32];
  } else {
    a = a * SmallPowers.v[m % 32];
    if (m / 32 != 0) a = a * LargePowers.v[m / 32];
  }
  return a;
}

void PlaceWord(const char* word, char out[DefaultRealFormLength]) {
  const std::size_t n = std::strlen(word);
  std::memset(out, ' ', DefaultRealFormLength - n);
  // A fixed-width field, not a string: no terminating zero.
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
  std::memcpy(out + DefaultRealFormLength - n, word, n);
}

// An encoding that the x87 unit refuses as an operand, an invalid operation:
// an unnormal (a nonzero exponent without the integer bit), or a pseudo-
// infinity or pseudo-NaN.  No arithmetic produces one; printed, it is not a
// number.
bool Unsupported(Extended x) {
  const ExtendedBits b = BitsOf(x);
  return (b.sign_exponent & ExtendedMaxField) != 0 && (b.significand >> 63) == 0;
}

}  // namespace

void FormatDefaultReal(Extended x, char out[DefaultRealFormLength]) {
  const ExtendedParts parts = Decompose(x);
  if (parts.nan || Unsupported(x)) return PlaceWord("Nan", out);
  if (!parts.finite) return PlaceWord(parts.negative ? "-Inf" : "+Inf", out);
  out[0] = parts.negative ? '-' : ' ';

  // Decimal scaling: afterwards a is zero or in [1, 16) and |x| = a 10^e up
  // to the roundings of the scaling.  19728 / 65536 is just below log10 2,
  // so k never overshoots and the loop ends after at most a few rounds.
  Extended a = Absolute(x);
  int e = 0;
  while (a != 0) {
    const int b = BinaryExponent(a);
    const int k = (b * 19728) >> 16;  // floor, also for negative b
    if (k == 0) break;
    e += k;
    a = ScaleByPowerOfTen(a, k);
  }

  // a < 16 makes t < 1.6e18 < 2^63: the conversion cannot overflow.
  constexpr std::uint64_t ten18 = 1000000000000000000u;
  std::uint64_t t = static_cast<std::uint64_t>(RoundToInteger(a * SmallPowers.v[17]));
  char d[19];
  d[0] = '0';
  if (t >= ten18) {
    t -= ten18;
    d[0] = '1';
  }
  for (int i = 18; i >= 1; --i) {
    d[i] = static_cast<char>('0' + t % 10);
    t /= 10;
  }

  // Always rounded at D[16]; a carry may run as far as D[0].
  if (d[16] >= '5') {
    int i = 15;
    while (d[i] == '9') d[i--] = '0';
    ++d[i];
  }

  const char* digits = d + 1;
  if (d[0] != '0') {
    digits = d;
    e += 1;
  }
  out[1] = digits[0];
  out[2] = '.';
  std::memcpy(out + 3, digits + 1, 14);
  out[17] = 'E';
  out[18] = e < 0 ? '-' : '+';
  int magnitude = e < 0 ? -e : e;
  for (int i = 22; i >= 19; --i) {
    out[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
}

std::size_t FormatInteger(std::int32_t value, char out[IntegerFormMaxLength]) {
  // Through the unsigned magnitude, so that -2^31 needs no special case.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[10];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t length = 0;
  if (value < 0) out[length++] = '-';
  while (n > 0) out[length++] = digits[--n];
  return length;
}

}  // namespace rezirevi
