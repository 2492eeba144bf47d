#include <rezirevi/real_form.h>

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <rezirevi/powers_of_ten.h>

namespace rezirevi::inline REZIREVI_VARIANT {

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
[[gnu::always_inline]] inline Extended ScaleByPowerOfTen(Extended a, int k) {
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

// "00" to "99": two digits at a time.
constexpr auto DigitPairs = [] {
  struct {
    char v[200];
  } t{};
  for (int i = 0; i < 100; ++i) {
    t.v[2 * i] = static_cast<char>('0' + i / 10);
    t.v[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

[[gnu::always_inline]] inline void WritePair(char* out, std::uint32_t value) {
  std::memcpy(out, DigitPairs.v + 2 * value, 2);
}

#if !defined(__SSE2__)
// The four digit pairs of n < 10^8, from a fixed-point fraction: y holds
// n / 10^6 with 56 bits after the point, and each pair is the integer part
// after the next multiplication by 100.  The constant is rounded up, by at
// most 2^-56 n / 10^6 in all, too little to reach the next pair's value
// even after the three multiplications.
[[gnu::always_inline]] inline void WriteEightDigits(char* out, std::uint32_t n) {
  constexpr std::uint64_t scale = ((std::uint64_t{1} << 56) + 999999) / 1000000;
  constexpr std::uint64_t mask = (std::uint64_t{1} << 56) - 1;
  std::uint64_t y = n * scale;
  WritePair(out, static_cast<std::uint32_t>(y >> 56));
  y = (y & mask) * 100;
  WritePair(out + 2, static_cast<std::uint32_t>(y >> 56));
  y = (y & mask) * 100;
  WritePair(out + 4, static_cast<std::uint32_t>(y >> 56));
  y = (y & mask) * 100;
  WritePair(out + 6, static_cast<std::uint32_t>(y >> 56));
}
#endif

// The vector instructions are x86's own, with the portable way beside them.
// NOLINTBEGIN(portability-simd-intrinsics)
#if defined(__SSE2__)
// The eight digits of n < 10^8 in eight 16-bit lanes, the first digit in
// lane 0: n / 10^4 and n mod 10^4 by a multiplication (0xD1B71759 / 2^45
// is 1 / 10^4 rounded up, exact for every n below 10^8), each half copied
// into four lanes and divided by 10^3, 10^2, 10 and 1 at once by two high
// multiplications, and each lane less ten times the one before it.  Held
// against the digits of every n below 10^8 once, and in the tests against
// the literal transcription.
// The products of the 32-bit lanes 0 and 2 of a and b, 64 bits each.
[[gnu::always_inline]] inline __m128i Multiply(__m128i a, __m128i b) {
  return __m128i(__builtin_ia32_pmuludq128(__v4si(a), __v4si(b)));
}

[[gnu::always_inline]] inline __m128i EightDigitLanes(std::uint32_t n) {
  const __m128i all = _mm_cvtsi32_si128(static_cast<int>(n));
  const __m128i high =
      _mm_srli_epi64(Multiply(all, _mm_set1_epi32(static_cast<int>(0xD1B71759u))), 45);
  const __m128i low = __m128i(__v4si(all) - __v4si(Multiply(high, _mm_set1_epi32(10000))));
  const __m128i halves = _mm_slli_epi64(_mm_unpacklo_epi16(high, low), 2);
  const __m128i pairs = _mm_unpacklo_epi16(halves, halves);
  const __m128i copies = _mm_unpacklo_epi32(pairs, pairs);
  const auto top = static_cast<short>(0x8000);
  const __m128i divided = _mm_mulhi_epu16(
      _mm_mulhi_epu16(copies, _mm_setr_epi16(8389, 5243, 13108, top, 8389, 5243, 13108, top)),
      _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, top, 1 << 7, 1 << 11, 1 << 13, top));
  const __m128i tens = _mm_slli_epi64(_mm_mullo_epi16(divided, _mm_set1_epi16(10)), 16);
  return __m128i(__v8hi(divided) - __v8hi(tens));
}
#endif

// The 15 significant digits in head (< 10^15) and the exponent e: the first
// 7 digits and the last 8 from 32-bit halves, two digits at a time.
[[gnu::always_inline]] inline void WriteDigits(std::uint64_t head, int e,
                                               char out[DefaultRealFormLength]) {
  const auto high = static_cast<std::uint32_t>(head / 100000000);  // < 10^7
  const auto low = static_cast<std::uint32_t>(head % 100000000);
#if defined(__SSE2__)
  // The 16 digits of high and low side by side, "0" and D[0] first; D[0]
  // and the point then take the first two places, and out[1] to out[16]
  // go at once.
  __m128i digits = __m128i(__v16qi(_mm_packus_epi16(EightDigitLanes(high), EightDigitLanes(low))) +
                           __v16qi(_mm_set1_epi8('0')));
  const int first = ('0' + static_cast<int>(high / 1000000)) | ('.' << 8);
  digits = _mm_insert_epi16(digits, first, 0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1), digits);
#else
  char first[8];
  WriteEightDigits(first, high);  // "0d" then three pairs
  out[1] = first[1];
  out[2] = '.';
  std::memcpy(out + 3, first + 2, 6);
  WriteEightDigits(out + 9, low);
#endif
  out[17] = 'E';
  out[18] = e < 0 ? '-' : '+';
  const auto magnitude = static_cast<std::uint32_t>(e < 0 ? -e : e);
  WritePair(out + 19, magnitude / 100);
  WritePair(out + 21, magnitude % 100);
}
// NOLINTEND(portability-simd-intrinsics)

#if !REZIREVI_SOFT_EXTENDED
// 10^0 to 10^22, exact as doubles: the x87 takes them as operands of its
// multiplication and division, and the result is the same as with the
// extended constant, which has the same value.
constexpr auto ExactPowers = [] {
  struct {
    double v[23];
  } t{};
  double p = 1;
  for (double& v : t.v) {
    v = p;
    p *= 10;
  }
  return t;
}();
#endif

// The first round's scaling by 10^-k.  On the x87 a k up to 22 scales by
// the double 10^|k|, which is exact: the x87 takes it as the operand of its
// multiplication or division, and the result is that of the extended
// constant, which has the same value.
[[gnu::always_inline]] inline Extended FirstScaling(Extended a, int k) {
#if !REZIREVI_SOFT_EXTENDED
  const int m = k < 0 ? -k : k;
  if (m <= 22) [[likely]] {
    if (k > 0) return a / ExactPowers.v[m];
    if (k < 0) return a * ExactPowers.v[m];
    return a;
  }
#endif
  return ScaleByPowerOfTen(a, k);
}

// The literal loop from a scaled value on, for an a that the first round
// left outside [0.5, 128): no value is known to need it, but every road
// ends as written.
[[gnu::noinline]] Extended FinishScaling(Extended a, int& e) {
  for (;;) {
    const int k = ((BitsOf(a).sign_exponent & ExtendedMaxField) - ExtendedBias) * 19728 >> 16;
    if (k == 0) return a;
    e += k;
    a = ScaleByPowerOfTen(a, k);
  }
}

// Everything after the sign, for a = |x| > 0 with 2^b <= a < 2^(b+1).
//
// The decimal scaling runs as written, every step rounded as written; the
// rest works on the integer t instead of a digit string: D is t's 19 digits,
// so rounding at D[16] is rounding t at its hundreds digit alone, and the 15
// digits chosen are those of the rounded t without its last three digits (or
// four, when the rounding or the scaling reached D[0]).
// The scaled digits t and the exponent e that FormatMagnitude writes.
struct Scaled {
  std::uint64_t t;
  int e;
};

[[gnu::always_inline]] inline Scaled ScaleMagnitude(Extended a, int b) {
  // Decimal scaling: afterwards a is in [1, 16) and |x| = a 10^e up to the
  // roundings of the scaling.  19728 / 65536 is just below log10 2, so k
  // never overshoots: after the first round a lies within a rounding of
  // [1, 20), and at most one more round follows, by 10 one way or the other.
  int e = (b * 19728) >> 16;  // the first round's k: floor, also for negative b
  if (e != 0) a = FirstScaling(a, e);

  // Within a rounding of [1, 20) a 10^17 is below 2^63: the conversion
  // cannot overflow.  A t well inside [10^17, 1.6 10^18) shows a in [1, 16)
  // without comparing a itself: the rounded product is within half a unit
  // of t.  Near the ends the literal comparisons decide, and t is formed
  // again from the a they leave.
  auto t = static_cast<std::uint64_t>(RoundToInteger(a * SmallPowers.v[17]));
  if (t <= 100000000000000000u || t >= 1599999999999999999u) [[unlikely]] {
    if (a < 1) {
      if (a >= 0.5) {
        e -= 1;
        a = ScaleByPowerOfTen(a, -1);
      } else {
        a = FinishScaling(a, e);
      }
    } else if (a >= 16) {
      if (a < 128) {
        e += 1;
        a = ScaleByPowerOfTen(a, 1);
      } else {
        a = FinishScaling(a, e);
      }
    }
    // a < 16 now makes t < 1.6e18 < 2^63.
    t = static_cast<std::uint64_t>(RoundToInteger(a * SmallPowers.v[17]));
  }
  return {t, e};
}

// The 15 digits from t, and the exponent.
[[gnu::always_inline]] inline void WriteScaled(Scaled scaled, char out[DefaultRealFormLength]) {
  const std::uint64_t t = scaled.t;
  int e = scaled.e;
  // D[0] to D[15], D[16] rounding them, carrying as far as D[0]: D[16] is 5
  // or more exactly when t's last three digits are 500 or more.
  const std::uint64_t thousands = t / 1000;
  std::uint64_t head = thousands + (t - thousands * 1000 >= 500 ? 1 : 0);
  constexpr std::uint64_t ten15 = 1000000000000000u;
  // D[0] is 1: D[0] to D[14], one place up.  Chosen without a branch: it
  // goes either way in a fraction of all values that no predictor learns.
  const bool one_up = head >= ten15;
  const std::uint64_t shorter = head / 10;
  head = one_up ? shorter : head;
  e += one_up ? 1 : 0;
  WriteDigits(head, e, out);
}

[[gnu::always_inline]] inline void FormatMagnitude(Extended a, int b,
                                                   char out[DefaultRealFormLength]) {
  WriteScaled(ScaleMagnitude(a, b), out);
}

// A double's bits, and its binary exponent b when it is finite and not
// zero (2^b <= |x| < 2^(b+1)): the case of nearly every value.
[[gnu::always_inline]] inline bool Ordinary(double x, std::uint64_t& bits, int& b) {
  std::memcpy(&bits, &x, 8);
  const int field = static_cast<int>(bits >> 52) & 0x7FF;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  b = field != 0 ? field - 1023 : 63 - __builtin_clzll(fraction | 1) - 1074;
  return field != 0x7FF && (bits << 1) != 0;
}

}  // namespace

void FormatDefaultReal(Extended x, char out[DefaultRealFormLength]) {
  const ExtendedBits bits = BitsOf(x);
  const int field = bits.sign_exponent & ExtendedMaxField;
  switch (Classify(bits)) {
    case ExtendedClass::nan:
    case ExtendedClass::unsupported:  // printed, it is not a number either
      return PlaceWord("Nan", out);
    case ExtendedClass::infinity:
      return PlaceWord(IsNegative(bits) ? "-Inf" : "+Inf", out);
    case ExtendedClass::zero:
      out[0] = IsNegative(bits) ? '-' : ' ';
      return WriteDigits(0, 0, out);
    case ExtendedClass::denormal:
    case ExtendedClass::normal:
      break;
  }
  out[0] = IsNegative(bits) ? '-' : ' ';
  const Extended a = Absolute(x);
  FormatMagnitude(a, field != 0 ? field - ExtendedBias : BinaryExponent(a), out);
}

// A double widens to the same extended value; its bits give the binary
// exponent at once.
void FormatDefaultReal(double x, char out[DefaultRealFormLength]) {
  // From the value, not its bytes: the same on a big-endian machine.
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int field = static_cast<int>(bits >> 52) & 0x7FF;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0x7FF) {
    if (fraction != 0) return PlaceWord("Nan", out);
    return PlaceWord((bits >> 63) != 0 ? "-Inf" : "+Inf", out);
  }
  out[0] = (bits >> 63) != 0 ? '-' : ' ';
  if ((bits << 1) == 0) return WriteDigits(0, 0, out);
  const int b = field != 0 ? field - 1023 : 63 - __builtin_clzll(fraction) - 1074;
  FormatMagnitude(Absolute(ToExtended(x)), b, out);
}

// Two values at a time, each stage of the one beside the same stage of the
// other: the two chains of dependent steps run side by side, where one
// value's chain alone would leave the processor waiting.
void FormatDefaultReals(const double* values, std::size_t count, char* out) {
  std::size_t i = 0;
  for (; i + 1 < count; i += 2, out += 2 * DefaultRealFormLength) {
    std::uint64_t bits0, bits1;
    int b0, b1;
    const bool ordinary0 = Ordinary(values[i], bits0, b0);
    const bool ordinary1 = Ordinary(values[i + 1], bits1, b1);
    if (ordinary0 && ordinary1) [[likely]] {
      out[0] = (bits0 >> 63) != 0 ? '-' : ' ';
      out[DefaultRealFormLength] = (bits1 >> 63) != 0 ? '-' : ' ';
      const Scaled s0 = ScaleMagnitude(Absolute(ToExtended(values[i])), b0);
      const Scaled s1 = ScaleMagnitude(Absolute(ToExtended(values[i + 1])), b1);
      WriteScaled(s0, out);
      WriteScaled(s1, out + DefaultRealFormLength);
    } else {
      FormatDefaultReal(values[i], out);
      FormatDefaultReal(values[i + 1], out + DefaultRealFormLength);
    }
  }
  if (i < count) FormatDefaultReal(values[i], out);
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
