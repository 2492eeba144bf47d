#include <rezirevi/exponential.h>

#include <rezirevi/exponential_tables.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

using namespace exponential_tables;

// The high 128 bits of the 256-bit product a b, less the lowest partial
// product: exact or 1 below, within the error allowed for every product of
// the evaluation (a unit of 2^-126 of the result at most).
U128 MultiplyHigh(U128 a, U128 b) {
  const U128 a0 = static_cast<std::uint64_t>(a), a1 = a >> 64;
  const U128 b0 = static_cast<std::uint64_t>(b), b1 = b >> 64;
  const U128 p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const U128 middle =
      static_cast<U128>(static_cast<std::uint64_t>(p01)) + static_cast<std::uint64_t>(p10);
  return p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
}

// |x| - n ln2/64 in units of 2^-114, for |x| = magnitude 2^-114 and n
// below 2^21: n ExpLnTwoHigh stays below 2^128, and the low part adds an
// error below 2^-113 in all.
I128 ReducedArgument(U128 magnitude, std::uint64_t n) {
  const U128 low = (static_cast<U128>(n) * ExpLnTwoLow) >> 64;
  return static_cast<I128>(magnitude - n * ExpLnTwoHigh - low);
}

// Beyond these magnitudes e^x overflows or rounds to zero in any case, and
// below the first |x| fits the fixed point with 114 fraction bits.
constexpr int MagnitudeLimitExponent = 14;  // |x| < 2^14

Extended Overflowed() {
  Extended huge = ExtendedConstant(~std::uint64_t{0}, 16383 - 63);
  return RaiseOverflow(huge);
}

}  // namespace

// e^x = 2^(n/64) e^r with r in [0, ln2/64): 2^(n mod 64 / 64) from a table,
// e^r from its Taylor polynomial of degree 13 (the remainder is below
// 2^-127), all in 128-bit fixed point.  The error of the product before
// its one rounding is below 2^-112 of the result.
Extended Exponential(Extended x) {
  const ExtendedParts p = Decompose(x);
  if (!p.finite) {
    if (p.nan) return x + x;
    return p.negative ? Extended{0} : x;
  }
  if (p.significand == 0) return 1;

  // |x| in units of 2^-114, truncated.
  const int shift = p.exponent + 114;
  const int top = p.exponent + 64 - __builtin_clzll(p.significand);  // |x| < 2^top
  if (top > MagnitudeLimitExponent) return p.negative ? Extended{0} : Overflowed();
  U128 magnitude = 0;
  if (shift >= 0) {
    magnitude = static_cast<U128>(p.significand) << shift;
  } else if (shift > -64) {
    magnitude = p.significand >> -shift;
  }

  // n = floor(|x| 64/ln2): a first guess from 64 bits of |x|, then mended
  // so that the reduced argument lies in [0, ln2/64).
  std::uint64_t n = static_cast<std::uint64_t>(((magnitude >> 50) * ExpInverseLnTwo) >> 96);
  I128 r = ReducedArgument(magnitude, n);
  while (r < 0) r = ReducedArgument(magnitude, --n);
  const I128 step = static_cast<I128>(ExpLnTwoHigh + 1);
  while (r >= step) r = ReducedArgument(magnitude, ++n);

  // For negative x: e^-|x| = 2^(-n/64) e^-r = 2^(-(n+1)/64) e^(ln2/64 - r).
  std::int64_t power = static_cast<std::int64_t>(n);
  if (p.negative) {
    if (r != 0) {
      power = -power - 1;
      // ExpLnTwoHigh stands for ln2/64 here; the low part it lacks is
      // below 2^-114, within the error above.
      r = static_cast<I128>(ExpLnTwoHigh) - r;
    } else {
      power = -power;
    }
  }

  // e^r by Horner in units of 2^-127, with r in units of 2^-128.  The
  // terms of degree 9 and up reach the result only through r^8 < 2^-52, so
  // their part runs on the top 64 bits: its error, a few units of 2^-63,
  // comes to below 2^-114 of the result.
  const U128 r128 = static_cast<U128>(r) << 14;
  const auto r64 = static_cast<std::uint64_t>(r128 >> 64);
  constexpr int Short = 9;  // lowest degree on 64 bits
  auto h64 = static_cast<std::uint64_t>(ExpCoefficients[ExpDegree] >> 64);
  for (int k = ExpDegree - 1; k >= Short; --k)
    h64 = static_cast<std::uint64_t>(ExpCoefficients[k] >> 64) +
          static_cast<std::uint64_t>((static_cast<U128>(r64) * h64) >> 64);
  U128 h = static_cast<U128>(h64) << 64;
  for (int k = Short - 1; k >= 1; --k) h = ExpCoefficients[k] + MultiplyHigh(r128, h);
  const U128 e_r = ExpCoefficients[0] + MultiplyHigh(r128, h);  // in [1, 1.011)

  // 2^(j/64) e^r in units of 2^-126: in [1, 2), or a hair above 2 when r
  // was mended to just above ln2/64.
  const int j = static_cast<int>(power & 63);
  const std::int64_t binary = power >> 6;  // floor, also for negative powers
  const U128 product = MultiplyHigh(ExpTwoPowers[j], e_r);
  const int lead = (product >> 127) != 0 ? 127 : 126;  // index of the top bit

  // e^x = product 2^(binary - 126): round to 64 bits, or to the denormal
  // grid of spacing 2^-16445 below the normal range.
  const std::int64_t top_exponent = binary - 126 + lead;  // of the top bit
  std::int64_t drop = lead - 63;
  if (top_exponent < -16382) drop += -16382 - top_exponent;
  if (drop >= 128) return 0;
  const U128 kept = product >> drop;
  const U128 rest = product - (kept << drop);
  const U128 half = static_cast<U128>(1) << (drop - 1);
  U128 significand = kept;
  if (rest > half || (rest == half && (kept & 1) != 0)) ++significand;
  std::int64_t exponent = binary - 126 + drop;
  if (significand >> 64) {  // rounded up to 2^64
    significand >>= 1;
    ++exponent;
  }
  if (exponent + 63 > 16383) return Overflowed();
  return Compose(false, static_cast<std::uint64_t>(significand), static_cast<int>(exponent));
}

}  // namespace rezirevi
