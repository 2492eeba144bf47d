// The one rounding of the software arithmetic onto a binary format: to
// nearest with ties to even, the denormal range included.  Every operation
// of the software Extended, its store to a double and the exponential's
// result are rounded here, each once.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include <rezirevi/extended_bits.h>
#include <rezirevi/int128.h>
#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// A binary format: `digits` significant bits in a normal value, whose
// leading bit's exponent lies in [least_normal, greatest]; below that the
// denormal grid keeps the spacing of the least normal values.
struct Grid {
  int digits;
  int least_normal;
  int greatest;
};

inline constexpr Grid ExtendedGrid{64, 1 - ExtendedBias, ExtendedBias};
inline constexpr Grid DoubleGrid{53, -1022, 1023};

inline int LeadingZeros(U128 m) {
  const auto high = static_cast<std::uint64_t>(m >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
}

// m / 2^shift with every bit shifted out folded into bit 0: a sticky bit
// below all the bits that rounding looks at.
inline U128 ShiftRightSticky(U128 m, int shift) {
  if (shift <= 0) return m;
  if (shift >= 128) return m != 0 ? 1 : 0;
  return (m >> shift) | ((m << (128 - shift)) != 0 ? 1 : 0);
}

// The exponent of the lowest bit that the grid keeps of a value whose
// leading bit has exponent top.
constexpr int LowestKept(int top, Grid g) { return std::max(top, g.least_normal) - (g.digits - 1); }

struct Rounded {
  U128 significand;  // below 2^digits; 2^(digits-1) or more when normal, 0 when rounded away
  int exponent;      // of the significand's bit 0
  bool inexact;
  // Tiny as the x87 judges it, after rounding: below the least normal once
  // rounded to `digits` bits with the exponent unbounded.
  bool tiny;
  bool overflow;  // above the greatest finite value: the significand means nothing
};

// m 2^exponent, for m nonzero whose bit 0 may be a sticky bit below all the
// bits that decide, rounded to the grid g.  The bits below the lowest kept
// one decide, compared with half of it exactly, however many there are.
template <Grid g>
Rounded RoundToGrid(U128 m, int exponent) {
  static_assert(g.digits >= 2 && g.digits <= 64);
  const int top = exponent + 127 - LeadingZeros(m);  // of m's leading bit
  const int lowest = LowestKept(top, g);
  const int drop = lowest - exponent;
  Rounded r{0, lowest, false, false, false};
  if (drop <= 0) {
    r.significand = m << -drop;  // every bit kept: exact
  } else {
    U128 kept = drop >= 128 ? U128{0} : m >> drop;
    const U128 rest = drop >= 128 ? m : m - (kept << drop);
    r.inexact = rest != 0;
    // Past 128 dropped bits, rest < 2^127 < half.
    if (drop <= 128) {
      const U128 half = U128{1} << (drop - 1);
      if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    }
    r.significand = kept;
  }
  if ((r.significand >> g.digits) != 0) {  // carried to 2^digits
    r.significand >>= 1;
    ++r.exponent;
  }
  if (top < g.least_normal - 1) {
    r.tiny = true;
  } else if (top == g.least_normal - 1) {
    // Just below the least normal: tiny unless rounding at its own scale
    // (one bit more than the denormal grid keeps) carries up to it, which
    // takes all-ones digits and a rest of half or more (a tie goes up too:
    // all ones is odd).
    // The bits of m below its top `digits` ones: one fewer than drop.
    const int own = 128 - LeadingZeros(m) - g.digits;
    if (own <= 0) {
      r.tiny = true;
    } else {
      const U128 kept = m >> own;
      const U128 rest = m - (kept << own);
      const U128 all_ones = (U128{1} << g.digits) - 1;
      r.tiny = !(kept == all_ones && rest >= (U128{1} << (own - 1)));
    }
  }
  r.overflow = r.significand != 0 && r.exponent + g.digits - 1 > g.greatest;
  return r;
}

}  // namespace rezirevi
