#include <rezirevi/exponential.h>

#include <rezirevi/exponential_paths.h>
#include <rezirevi/exponential_tables.h>
#include <rezirevi/exponential_wide_tables.h>
#include <rezirevi/round_to_grid.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

using namespace exponential_tables;
using namespace exponential_wide_tables;

// Beyond these magnitudes e^x overflows or rounds to zero in any case, and
// below the first |x| fits both fixed points.
constexpr int MagnitudeLimitExponent = 14;  // |x| < 2^14

// The fast path: e^x = 2^(n/64) e^r with r in [0, ln2/64), 2^(n mod 64 / 64)
// from a table, e^r from its Taylor polynomial of degree 13, all in 128-bit
// fixed point; the product P in units of 2^-126 lies in [2^126, 2^127.02).
//
// Its error bound, in units of P's last bit, is 2^15, made of:
//   the argument: |x| truncated to units of 2^-114, < 2^-114; the low
//     product of n ln2/64 truncated, < 2^-114, its constant short by
//     < 2^-178 n < 2^-157; for negative x, the constant's low part left
//     out, < 0.19 2^-114: together < 2.2 2^-114, which moves P by
//     < 2.2 2^-114 P                                        < 2^14.2 units
//   e^r: eight 128-bit products each short by < 2 units of 2^-127 and the
//     coefficients rounded by half a unit, damped by r, < 2.6 units, the
//     last product < 2 more; the terms of degree 9 and up on 64 bits,
//     < 2.1 units of 2^-63 there, reaching e^r through r^9 < 2^-58.7;
//     the Taylor remainder < 2^-127.7: e^r off by < 2^-119.4, P by < 2^7.6 units
//   the table entry rounded to 2^-128, the last product short by < 2
//     units                                                 < 3 units
// in all below 2^14.3 units.
constexpr U128 FastBound = U128{1} << 15;
constexpr int FastFraction = 126;

// The slow path: the same steps in 512-bit fixed point, the product in units
// of 2^-509, with a polynomial of degree 47.  Its bound, 2^36 units, is made
// of: the argument's reduction, |x| in units of 2^-496 truncated, n ln2/64
// from a constant short by less than one unit per n and for negative x one
// constant more, in all < (2^21 + 2) 2^-496 in the argument, which moves P by
// < 2^35.1 units; the polynomial's remainder below 2^-516, its 47 truncated
// products and rounded coefficients, the table entry and the last product, a
// few units more.
constexpr int SlowBoundBits = 36;

// The high 128 bits of the 256-bit product a b, less the lowest partial
// product: exact or 1 below.
U128 MultiplyHigh(U128 a, U128 b) {
  const U128 a0 = static_cast<std::uint64_t>(a), a1 = a >> 64;
  const U128 b0 = static_cast<std::uint64_t>(b), b1 = b >> 64;
  const U128 p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const U128 middle =
      static_cast<U128>(static_cast<std::uint64_t>(p01)) + static_cast<std::uint64_t>(p10);
  return p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
}

// |x| - n ln2/64 in units of 2^-114, for |x| = magnitude 2^-114 and n
// below 2^21.
I128 ReducedArgument(U128 magnitude, std::uint64_t n) {
  const U128 low = (static_cast<U128>(n) * ExpLnTwoLow) >> 64;
  return static_cast<I128>(magnitude - n * ExpLnTwoHigh - low);
}

Extended Overflowed() {
  Extended huge = ExtendedConstant(~std::uint64_t{0}, 16383 - 63);
  return RaiseOverflow(huge);
}

// n = floor(|x| 64/ln2) and the fast path's reduced argument in units of
// 2^-114: a first guess of n from 64 bits of |x|, then mended so that the
// reduced argument lies in [0, ln2/64).
struct FastReduction {
  std::uint64_t n;
  I128 r;
};

FastReduction ReduceFast(const ExtendedParts& p) {
  const int shift = p.exponent + 114;
  U128 magnitude = 0;
  if (shift >= 0) {
    magnitude = static_cast<U128>(p.significand) << shift;
  } else if (shift > -64) {
    magnitude = p.significand >> -shift;
  }
  std::uint64_t n = static_cast<std::uint64_t>(((magnitude >> 50) * ExpInverseLnTwo) >> 96);
  I128 r = ReducedArgument(magnitude, n);
  while (r < 0) r = ReducedArgument(magnitude, --n);
  const I128 step = static_cast<I128>(ExpLnTwoHigh + 1);
  while (r >= step) r = ReducedArgument(magnitude, ++n);
  return {n, r};
}

// The fast path's product in units of 2^-126, its power of two, and n.
struct FastProduct {
  U128 product;
  std::int64_t binary;
  std::uint64_t n;
};

FastProduct Fast(const ExtendedParts& p) {
  auto [n, r] = ReduceFast(p);
  // For negative x: e^-|x| = 2^(-n/64) e^-r = 2^(-(n+1)/64) e^(ln2/64 - r).
  auto power = static_cast<std::int64_t>(n);
  if (p.negative) {
    if (r != 0) {
      power = -power - 1;
      r = static_cast<I128>(ExpLnTwoHigh) - r;
    } else {
      power = -power;
    }
  }

  // e^r by Horner in units of 2^-127, with r in units of 2^-128; the terms
  // of degree 9 and up on the top 64 bits.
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

  // power >> 6 is the floor, also for negative powers.
  return {MultiplyHigh(ExpTwoPowers[power & 63], e_r), power >> 6, n};
}

ExponentialApproximation Slow(const ExtendedParts& p, std::uint64_t n) {
  using W = WideValue;
  // |x| in units of 2^-496, truncated.
  const int shift = p.exponent + WideReduction;
  W x{};
  if (shift >= 0) {
    x = WideShift(WideFrom<WideLimbs>(p.significand), shift);
  } else if (shift > -64) {
    x = WideFrom<WideLimbs>(p.significand >> -shift);
  }
  // n from the fast path, mended at this precision.
  while (n > 0 && WideLess(x, WideMultiplySmall(WideLnTwo, n))) --n;
  while (!WideLess(x, WideMultiplySmall(WideLnTwo, n + 1))) ++n;
  W r = WideSubtract(x, WideMultiplySmall(WideLnTwo, n));
  auto power = static_cast<std::int64_t>(n);
  if (p.negative) {
    if (!WideIsZero(r)) {
      power = -power - 1;
      r = WideSubtract(WideLnTwo, r);
    } else {
      power = -power;
    }
  }
  r = WideShift(r, WideFraction - WideReduction);  // to units of 2^-509

  W h = WideCoefficients[WideDegree];
  for (int k = WideDegree - 1; k >= 0; --k)
    h = WideAdd(WideCoefficients[k], WideMultiply(r, h, WideFraction));

  ExponentialApproximation a{};
  a.product = WideMultiply(WideTwoPowers[power & 63], h, WideFraction);
  a.bound = WidePowerOfTwo<WideLimbs>(SlowBoundBits);
  a.fraction = WideFraction;
  a.binary = power >> 6;
  return a;
}

// Whether the fast path's product 2^(binary - FastFraction), within
// FastBound of e^x, rounds to the format as e^x does: when it lies farther
// than the bound from the midpoint of its interval (the other midpoints lie
// half an interval away and more).  e^x is never a midpoint itself.
bool DecidedFast(U128 product, std::int64_t binary) {
  const std::int64_t exponent = binary - FastFraction;
  const int lead = 127 - LeadingZeros(product);  // product >= 2^126
  const std::int64_t drop = LowestKept(static_cast<int>(exponent + lead), ExtendedGrid) - exponent;
  if (drop > 128) return true;  // below half the least denormal, with the bound
  if (drop < 1) return true;    // never: the product has 127 bits and more
  const U128 half = U128{1} << (drop - 1);
  const U128 kept = drop == 128 ? 0 : product >> drop;
  const U128 rest = drop == 128 ? product : product - (kept << drop);
  const U128 distance = rest > half ? rest - half : half - rest;
  return distance > FastBound;
}

// The fast path's product rounded to the format, for the common case that
// the bound decides it and the result is normal: the product taken apart
// once, for the decision and the rounding both, with the results of
// DecidedFast and RoundToGrid.  False in every other case.
bool RoundedFast(U128 product, std::int64_t binary, Extended& result) {
  const int lead = 127 - LeadingZeros(product);           // 126, or 127 a hair above 2^127
  if (lead < 126) return false;                           // never: the product is 2^126 or more
  const std::int64_t top = binary - FastFraction + lead;  // the leading bit's exponent
  // Normal, and below the greatest exponent: a carry cannot overflow.
  if (top < ExtendedGrid.least_normal || top >= ExtendedGrid.greatest) return false;
  const int drop = lead - 63;
  const U128 kept = product >> drop;
  const U128 rest = product - (kept << drop);
  const U128 half = U128{1} << (drop - 1);
  const U128 distance = rest > half ? rest - half : half - rest;
  if (distance <= FastBound) return false;
  // Decided, so not a tie: up exactly when above half.
  auto significand = static_cast<std::uint64_t>(kept) + (rest > half ? 1u : 0u);
  int exponent = static_cast<int>(top) - 63;
  if (significand == 0) {  // carried out of all ones: 2^64 = 2^63 * 2
    significand = std::uint64_t{1} << 63;
    ++exponent;
  }
  result = Compose(false, significand, exponent);
  return true;
}

// The top 128 bits of a wide product, with a sticky bit for all below:
// rounded, they round as the whole product does.
template <int N>
U128 TopWithSticky(const Wide<N>& product, int& shift) {
  shift = std::max(WideTopBit(product) - 127, 0);
  U128 top = WideBitsFrom(product, shift);
  for (int i = 0; i < 64 * N && i < shift; i += 64) {
    const int bits = std::min(64, shift - i);
    const std::uint64_t below =
        bits == 64 ? product.limb[i / 64] : product.limb[i / 64] & ((std::uint64_t{1} << bits) - 1);
    if (below != 0) top |= 1;
  }
  return top;
}

// Every case but the common one: a result below the normal range or at
// its top, or a product too near a midpoint for the fast path (about one
// argument in 2^47), for which the slow path, whose bound is 2^-473 of the
// result, decides.  Out of line, so that its wide values take no room in
// the common case.
[[gnu::noinline, gnu::cold]] Extended Uncommon(const ExtendedParts& p, const FastProduct& fast) {
  Rounded r = RoundToGrid<ExtendedGrid>(fast.product, static_cast<int>(fast.binary - FastFraction));
  if (!DecidedFast(fast.product, fast.binary)) {
    const ExponentialApproximation slow = Slow(p, fast.n);
    int shift = 0;
    const U128 high = TopWithSticky(slow.product, shift);
    r = RoundToGrid<ExtendedGrid>(high, static_cast<int>(slow.binary - slow.fraction + shift));
  }
  if (r.significand == 0) return 0;
  if (r.overflow) return Overflowed();
  return Compose(false, static_cast<std::uint64_t>(r.significand), static_cast<int>(r.exponent));
}

}  // namespace

ExponentialApproximation FastExponential(Extended x) {
  const FastProduct fast = Fast(Decompose(x));
  return {WideFrom<8>(fast.product), WideFrom<8>(FastBound), FastFraction, fast.binary};
}

ExponentialApproximation SlowExponential(Extended x) {
  const ExtendedParts p = Decompose(x);
  return Slow(p, ReduceFast(p).n);
}

Extended Exponential(Extended x) {
  const ExtendedParts p = Decompose(x);
  if (!p.finite) {
    if (p.nan) return x + x;
    return p.negative ? Extended{0} : x;
  }
  if (p.significand == 0) return 1;
  const int top = p.exponent + 64 - __builtin_clzll(p.significand);  // |x| < 2^top
  if (top > MagnitudeLimitExponent) return p.negative ? Extended{0} : Overflowed();

  const FastProduct fast = Fast(p);
  Extended result;
  if (RoundedFast(fast.product, fast.binary, result)) [[likely]]
    return result;
  return Uncommon(p, fast);
}

}  // namespace rezirevi
