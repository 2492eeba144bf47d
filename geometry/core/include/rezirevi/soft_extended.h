// Extended in software: the values of the x87 80-bit format (sign, 15-bit
// exponent, 64-bit significand with an explicit integer bit), every
// operation correctly rounded to nearest with ties to even, as the x87 unit
// rounds them under the programs' floating-point mode.
//
// The operations on bits report what happened in flags, as the x87 status
// word would.  The type SoftExtended records them in its sticky flags and
// reports an invalid operation, a division by zero or an overflow to the
// fault policy (<rezirevi/faults.h>), where the hardware would trap.
#pragma once

#include <rezirevi/variant.h>
#include <bit>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>

#include <rezirevi/extended_bits.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace soft_flags {
using namespace extended_flags;
// Those that the programs' floating-point mode traps.
inline constexpr unsigned trapped = invalid | divide_by_zero | overflow;
}  // namespace soft_flags

// The sticky flags of the software Extended, one word per thread as the
// x87 status word is.
inline thread_local unsigned soft_sticky_flags = 0;
// The flags that an operation must still record: those not yet sticky,
// and the trapped ones, which the fault policy hears of every time.  Once
// inexact is sticky, as it is after nearly the first operation, an
// operation that raised it, or no flag, only reads this word (CheckFaults):
// no operation waits for the one before it to store, and none branches on
// whether its own result was exact, which is as good as random.
inline thread_local unsigned soft_flags_to_record = ~0u;

ExtendedBits SoftAdd(ExtendedBits a, ExtendedBits b, unsigned& flags);
ExtendedBits SoftSubtract(ExtendedBits a, ExtendedBits b, unsigned& flags);
ExtendedBits SoftMultiply(ExtendedBits a, ExtendedBits b, unsigned& flags);
ExtendedBits SoftDivide(ExtendedBits a, ExtendedBits b, unsigned& flags);
ExtendedBits SoftSquareRoot(ExtendedBits a, unsigned& flags);
ExtendedBits SoftFromInt64(std::int64_t v);
ExtendedBits SoftFromUint64(std::uint64_t v);
double SoftToDouble(ExtendedBits a, unsigned& flags);
std::int64_t SoftToInt64(ExtendedBits a, unsigned& flags);  // to nearest, ties to even

// The full operations as the inline fast paths call them, with the flags
// returned beside the result (in registers) instead of through memory.
struct FlaggedBits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::uint16_t flags;
};
struct FlaggedDouble {
  double value;
  unsigned flags;
};
FlaggedBits SoftAddFlagged(ExtendedBits a, ExtendedBits b);
FlaggedBits SoftSubtractFlagged(ExtendedBits a, ExtendedBits b);
FlaggedBits SoftMultiplyFlagged(ExtendedBits a, ExtendedBits b);
FlaggedBits SoftDivideFlagged(ExtendedBits a, ExtendedBits b);
FlaggedDouble SoftToDoubleFlagged(ExtendedBits a);

// Exact: every double is an extended value.
inline ExtendedBits SoftFromDouble(double d) {
  constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto sign = static_cast<std::uint16_t>((bits >> 48) & ExtendedSignBit);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (static_cast<unsigned>(field) - 1u < 0x7FEu) [[likely]]  // normal
    return {(bits << 11) | integer_bit,                       // the field's last bit is replaced
            static_cast<std::uint16_t>(sign | (field - 1023 + ExtendedBias))};
  if (field == 0x7FF) {  // an infinity, or a NaN with its payload
    return {integer_bit | (fraction << 11), static_cast<std::uint16_t>(sign | ExtendedMaxField)};
  }
  if (fraction == 0) return {0, sign};
  const int shift = std::countl_zero(fraction);  // a subnormal double is a normal extended
  return {fraction << shift,
          static_cast<std::uint16_t>(sign | (-1074 + 63 - shift + ExtendedBias))};
}

namespace soft_fast {

// 1 when kept:rest, rest the 64 bits below kept, rounds up to nearest,
// ties to even; formed without a branch, since which way a rounding goes is
// as good as random: rest + (2^63 - 1) + kept's last bit carries out of 64
// bits exactly when rest is above half, or half and kept is odd.
[[gnu::always_inline]] inline std::uint64_t RoundsUp(std::uint64_t kept, std::uint64_t rest) {
  std::uint64_t ignored;
  return __builtin_add_overflow(rest, (std::uint64_t{1} << 63) - 1 + (kept & 1), &ignored);
}

// The inexact flag when rest is not zero, without a branch: the empty asm
// hides from the compiler where the flag came from, so that it does not
// branch on rest where it tests the flags later.
[[gnu::always_inline]] inline unsigned InexactIf(std::uint64_t rest) {
  auto flag = static_cast<unsigned>(rest != 0) * soft_flags::inexact;
  asm("" : "+r"(flag));
  return flag;
}

}  // namespace soft_fast

// -1, 0 or 1 as a is below, equal to or above b; 2 when either is a NaN.
// Zeros of both signs are equal.
int SoftCompare(ExtendedBits a, ExtendedBits b);

// Records flags in the sticky word, and reports the trapped ones among
// them to the fault policy, the place being the caller's; returns when the
// policy lets the operation go on.
void SoftRecordFlags(unsigned flags);

// Records flags, and reports a trapped fault among them.  Inlined into
// every caller, so that the fault names the place of the operation, as a
// trap does.  The common case, no flag but one already sticky, is one
// load and one test.
[[gnu::always_inline]] inline void CheckFaults(unsigned flags) {
  if ((flags & soft_flags_to_record) != 0) [[unlikely]]
    SoftRecordFlags(flags);
}

// The common case of the operations inline: normal operands and a normal
// result; every other case goes to the full operation above, which gives
// the same bits and flags.
namespace soft_fast {

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;
#endif

// A value taken apart, as the software Extended holds it: its significand,
// its exponent field and its sign bit (0 or ExtendedSignBit).  The bits of
// ExtendedBits, kept apart so that no operation has to mask them out.
struct Parts {
  std::uint64_t significand;
  unsigned field;
  unsigned sign;
};

constexpr Parts PartsOf(ExtendedBits b) {
  return {b.significand, b.sign_exponent & unsigned{ExtendedMaxField},
          b.sign_exponent & unsigned{ExtendedSignBit}};
}

constexpr ExtendedBits BitsOfParts(Parts p) {
  return {p.significand, static_cast<std::uint16_t>(p.sign | p.field)};
}

// The parts of a normal double, read from its bits; false for a zero, a
// subnormal, an infinity or a NaN (whose parts are then of no use but the
// sign).
[[gnu::always_inline]] inline bool NormalDoubleParts(double d, Parts& p) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto field = static_cast<unsigned>(bits >> 52) & 0x7FFu;
  p = {(bits << 11) | (std::uint64_t{1} << 63),  // the field's last bit is replaced
       field - 1023 + ExtendedBias, static_cast<unsigned>(bits >> 48) & ExtendedSignBit};
  return field - 1u < 0x7FEu;
}

// Exact: every double is an extended value.
[[gnu::always_inline]] inline Parts FromDouble(double d) {
  Parts p;
  if (NormalDoubleParts(d, p)) [[likely]]
    return p;
  if ((std::bit_cast<std::uint64_t>(d) << 1) == 0) return {0, 0, p.sign};  // a zero keeps its sign
  return PartsOf(SoftFromDouble(d));
}

// A normal finite value: an exponent field neither 0 nor all ones, and the
// integer bit set.
[[gnu::always_inline]] inline bool Normal(Parts p) {
  return p.field - 1u < unsigned{ExtendedMaxField} - 1u && (p.significand >> 63) != 0;
}

// Both normal, tested at once: one branch for the common case.
[[gnu::always_inline]] inline bool BothNormal(Parts a, Parts b) {
  return ((static_cast<unsigned>(a.field - 1u < unsigned{ExtendedMaxField} - 1u) &
           static_cast<unsigned>(b.field - 1u < unsigned{ExtendedMaxField} - 1u) &
           static_cast<unsigned>((a.significand & b.significand) >> 63)) != 0);
}

// +0 or -0.
[[gnu::always_inline]] inline bool Zero(Parts p) { return p.field == 0 && p.significand == 0; }

// The result of a full operation, its flags added to the caller's.
[[gnu::always_inline]] inline Parts Full(FlaggedBits f, unsigned& flags) {
  flags |= f.flags;
  return PartsOf({f.significand, f.sign_exponent});
}

// Rounds kept:rest (rest the 64 bits below the kept ones) to nearest, ties
// to even, into a normal result with the given field; false when the
// result is not normal, for the full operation to take over.
[[gnu::always_inline]] inline bool RoundNormal(std::uint64_t kept, std::uint64_t rest, int field,
                                               unsigned sign, Parts& r, unsigned& flags) {
  kept += RoundsUp(kept, rest);
  // Carried out of the significand only from all ones: 2^64 = 2^63 * 2.
  const std::uint64_t carried = static_cast<std::uint64_t>(kept == 0);
  kept |= carried << 63;
  field += static_cast<int>(carried);
  if (field < 1 || field > 0x7FFE) [[unlikely]]
    return false;
  r = {kept, static_cast<unsigned>(field), sign};
  flags |= InexactIf(rest);
  return true;
}

// x * y for normal parts and a normal result: the 128-bit product of the
// significands, in [2^126, 2^128), normalised by one place at most.
[[gnu::always_inline]] inline bool MultiplyParts(Parts x, Parts y, Parts& r, unsigned& flags) {
#if defined(__SIZEOF_INT128__)
  const Wide m = static_cast<Wide>(x.significand) * y.significand;
  auto high = static_cast<std::uint64_t>(m >> 64);
  auto low = static_cast<std::uint64_t>(m);
  const int shift = static_cast<int>(~high >> 63);  // 1 when bit 127 is clear
  high = (high << shift) | ((low >> 63) & static_cast<std::uint64_t>(shift));
  low <<= shift;
  const int field = static_cast<int>(x.field + y.field) - ExtendedBias + 1 - shift;
  return RoundNormal(high, low, field, x.sign ^ y.sign, r, flags);
#else
  (void)x, (void)y, (void)r, (void)flags;
  return false;
#endif
}

// x / y for normal parts and a normal result: one division of the
// dividend's significand, placed so that the quotient has exactly 64 bits,
// by the divisor's; the remainder decides the rounding, against half the
// divisor.
[[gnu::always_inline]] inline bool DivideParts(Parts x, Parts y, Parts& r, unsigned& flags) {
#if defined(__SIZEOF_INT128__)
  const std::uint64_t dividend = x.significand, divisor = y.significand;
  const bool smaller = dividend < divisor;  // the quotient in [1/2, 1): one place more
  const std::uint64_t high = dividend >> (smaller ? 0 : 1);
  const std::uint64_t low = (dividend << 63) & (static_cast<std::uint64_t>(smaller) - 1);
  std::uint64_t quotient, remainder;
#if defined(__x86_64__)
  asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "r"(divisor));
#else
  const Wide n = (static_cast<Wide>(high) << 64) | low;
  quotient = static_cast<std::uint64_t>(n / divisor);
  remainder = static_cast<std::uint64_t>(n % divisor);
#endif
  int field =
      static_cast<int>(x.field) - static_cast<int>(y.field) + ExtendedBias - (smaller ? 1 : 0);
  // remainder against divisor / 2, without overflow; an exact tie cannot
  // arise in a division, the rule is the one of every rounding all the same.
  const std::uint64_t other = divisor - remainder;
  quotient += static_cast<std::uint64_t>(remainder > other) |
              (static_cast<std::uint64_t>(remainder == other) & quotient & 1);
  // Carried out of the significand only from all ones: 2^64 = 2^63 * 2.
  const std::uint64_t carried = static_cast<std::uint64_t>(quotient == 0);
  quotient |= carried << 63;
  field += static_cast<int>(carried);
  if (field < 1 || field > 0x7FFE) [[unlikely]]
    return false;
  flags |= InexactIf(remainder);
  r = {quotient, static_cast<unsigned>(field), x.sign ^ y.sign};
  return true;
#else
  (void)x, (void)y, (void)r, (void)flags;
  return false;
#endif
}

// x + y for normal parts whose fields differ by less than 64 and a normal
// or zero result, on the larger one's grid: the smaller one shifted into
// its significand and a guard word below it, which holds every bit shifted
// out, so that the sum or difference is exact until its one rounding.
[[gnu::always_inline]] inline bool AddParts(Parts a, Parts b, Parts& r, unsigned& flags) {
  // x the operand with the larger field, chosen by masks, not by a branch:
  // which one it is is as good as random.
  const std::uint64_t to_b = 0 - static_cast<std::uint64_t>(a.field < b.field);
  const auto to_b_field = static_cast<unsigned>(to_b);
  const auto choose = [](auto mask, auto if_set, auto if_clear) {
    return (if_set & mask) | (if_clear & ~mask);
  };
  const Parts x{choose(to_b, b.significand, a.significand), choose(to_b_field, b.field, a.field),
                choose(to_b_field, b.sign, a.sign)};
  const std::uint64_t my = choose(to_b, a.significand, b.significand);
  const unsigned d = x.field - choose(to_b_field, a.field, b.field);
  if (d >= 64) [[unlikely]]
    return false;
  const std::uint64_t y = my >> d;
  const std::uint64_t guard = (my << 1) << (63 - d);  // the bits shifted out
  std::uint64_t sig, rest;
  unsigned field = x.field, sign = x.sign;
  if (a.sign == b.sign) {
    // A carry moves everything one place down, the bit that leaves the
    // significand into the guard word.  The guard holds at most 63 bits,
    // its last one clear, so that nothing is lost.
    std::uint64_t sum;
    const unsigned carry = __builtin_add_overflow(x.significand, y, &sum);
    sig = (sum >> carry) | (static_cast<std::uint64_t>(carry) << 63);
    rest = (guard >> carry) | ((sum << 63) & (0 - static_cast<std::uint64_t>(carry)));
    field += carry;
  } else {
    // x:0 - y:guard, negative only for equal fields and my above x's
    // significand, when the guard is 0.
    std::uint64_t difference = x.significand - y - static_cast<std::uint64_t>(guard != 0);
    rest = 0 - guard;
    if (difference > x.significand) [[unlikely]] {  // borrowed
      difference = y - x.significand;
      sign ^= ExtendedSignBit;
    }
    if (difference == 0) [[unlikely]] {
      if (guard != 0) return false;  // a cancellation into the guard word
      r = {0, 0, 0};                 // x - x is +0 when rounding to nearest
      return true;
    }
    const int zeros = std::countl_zero(difference);
    sig = (difference << zeros) | ((rest >> 1) >> (63 - zeros));
    rest <<= zeros;
    field -= static_cast<unsigned>(zeros);
  }
  sig += RoundsUp(sig, rest);
  // sig is 0 only when the rounding carried out of all ones.
  if (sig == 0 || field - 1 >= unsigned{ExtendedMaxField} - 1) [[unlikely]]
    return false;
  flags |= InexactIf(rest);
  r = {sig, field, sign};
  return true;
}

[[gnu::always_inline]] inline Parts Multiply(Parts a, Parts b, unsigned& flags) {
  Parts r;
  if (BothNormal(a, b) && MultiplyParts(a, b, r, flags)) [[likely]]
    return r;
  // A zero times a zero or a normal value: a zero of the product's sign.
  if ((Zero(a) && (Zero(b) || Normal(b))) || (Zero(b) && Normal(a))) return {0, 0, a.sign ^ b.sign};
  return Full(SoftMultiplyFlagged(BitsOfParts(a), BitsOfParts(b)), flags);
}

[[gnu::always_inline]] inline Parts Divide(Parts a, Parts b, unsigned& flags) {
  Parts r;
  if (BothNormal(a, b) && DivideParts(a, b, r, flags)) [[likely]]
    return r;
  // A zero divided by a normal value: a zero of the quotient's sign.
  if (Zero(a) && Normal(b)) return {0, 0, a.sign ^ b.sign};
  return Full(SoftDivideFlagged(BitsOfParts(a), BitsOfParts(b)), flags);
}

// a + b, b's sign flipped first when negate is ExtendedSignBit.
[[gnu::always_inline]] inline Parts Add(Parts a, Parts b, unsigned negate, unsigned& flags) {
  Parts y = b;
  y.sign ^= negate;
  if (BothNormal(a, y)) [[likely]] {
    Parts r;
    if (AddParts(a, y, r, flags)) [[likely]]
      return r;
  }
  // A zero and a zero or a normal value: exact.  Two zeros give -0 only
  // when both are -0, rounding to nearest.
  if (Zero(y) && (Zero(a) || Normal(a))) return Zero(a) ? Parts{0, 0, a.sign & y.sign} : a;
  if (Zero(a) && Normal(y)) return y;
  // The full subtraction, not the addition of -b: a NaN b comes out with
  // its own sign.
  return Full(negate != 0 ? SoftSubtractFlagged(BitsOfParts(a), BitsOfParts(b))
                          : SoftAddFlagged(BitsOfParts(a), BitsOfParts(b)),
              flags);
}

// The same with a double on the right, read from its bits: the operand
// that most operations of the geometry have.  Zeros are common there too
// (the first term of a sum, an edge along an axis), and are exact.
[[gnu::always_inline]] inline Parts AddDouble(Parts a, double b, unsigned negate, unsigned& flags) {
  Parts y;
  if (NormalDoubleParts(b, y)) [[likely]] {
    y.sign ^= negate;
    if (Normal(a)) [[likely]] {
      Parts r;
      if (AddParts(a, y, r, flags)) [[likely]]
        return r;
    } else if (Zero(a)) {
      return y;
    }
  } else if ((std::bit_cast<std::uint64_t>(b) << 1) == 0) {
    // Two zeros give -0 only when both are -0, rounding to nearest.
    if (Normal(a)) return a;
    if (Zero(a)) return {0, 0, a.sign & (y.sign ^ negate)};
  }
  return Add(a, FromDouble(b), negate, flags);
}

[[gnu::always_inline]] inline Parts MultiplyDouble(Parts a, double b, unsigned& flags) {
  Parts y;
  const bool normal = NormalDoubleParts(b, y);
  Parts r;
  if (normal && Normal(a) && MultiplyParts(a, y, r, flags)) [[likely]]
    return r;
  // A zero times a zero or a normal value: a zero of the product's sign.
  const bool zero = (std::bit_cast<std::uint64_t>(b) << 1) == 0;
  if ((normal && Zero(a)) || (zero && (Zero(a) || Normal(a)))) return {0, 0, a.sign ^ y.sign};
  return Multiply(a, FromDouble(b), flags);
}

[[gnu::always_inline]] inline Parts DivideDouble(Parts a, double b, unsigned& flags) {
  Parts y;
  Parts r;
  if (NormalDoubleParts(b, y) && Normal(a) && DivideParts(a, y, r, flags)) [[likely]]
    return r;
  return Divide(a, FromDouble(b), flags);
}

// SoftToDouble with the common case inline: a normal double from a normal
// value, its 64 bits rounded to 53 by the 11 below them.
[[gnu::always_inline]] inline double RoundToDouble(Parts p, unsigned& flags) {
  // Exponents -1021 to 1022: a normal double however the rounding goes.
  if (p.field - unsigned{ExtendedBias - 1021} < 2044u && (p.significand >> 63) != 0) [[likely]] {
    const std::uint64_t kept = p.significand >> 11;
    const std::uint64_t rest = p.significand & 0x7FF;
    flags |= InexactIf(rest);
    // To nearest, ties to even: rest + 0x3FF + the last kept bit reaches
    // 0x800 exactly when rest is above half, or half and kept is odd.
    const std::uint64_t increment = (rest + 0x3FF + (kept & 1)) >> 11;
    // kept's bit 52 adds one to the exponent field, and a carry to 2^53 one more.
    const std::uint64_t bits = (static_cast<std::uint64_t>(p.sign) << 48) +
                               (static_cast<std::uint64_t>(p.field - ExtendedBias + 1022) << 52) +
                               kept + increment;
    return std::bit_cast<double>(bits);
  }
  if (Zero(p))  // a zero keeps its sign
    return std::bit_cast<double>(static_cast<std::uint64_t>(p.sign) << 48);
  const FlaggedDouble r = SoftToDoubleFlagged(BitsOfParts(p));
  flags |= r.flags;
  return r.value;
}

// Whether doubles are computed at their own precision, as the decisions
// from a double operation below need: where they are not, nothing is
// decided there.
inline constexpr bool DoublesHaveTheirOwnPrecision = FLT_EVAL_METHOD == 0;

// Whether x, the exact result of an operation on two doubles, rounds to
// s both ways, and if so s as the result, inexact when e is not 0: once to 53 bits, and to 64 bits
// and then to 53, as an extended operation on the two stored to a double does; s is x rounded once,
// to nearest, and e = x - s exactly.  With 2^k <= |s| < 2^(k+1):
// - when x has 64 significant bits or fewer, e a multiple of 2^(k-63), the
//   first rounding is exact and the second is the one of s;
// - when |e| <= 2^(k-53) - 2^(k-63), the first rounding, which moves x by at
//   most half a 64-bit unit, 2^(k-64), stays clear of the midpoint 2^(k-53)
//   beside s that x lies toward; or, below a power of two, it reaches the
//   midpoint 2^(k-54) below s at most, which rounds to s, the even one.
// Both bounds are exact down to k = -1011.  Below it every sum of doubles
// has 63 significant bits or fewer, the first case holds, and the grid's
// rounding to the subnormals' unit keeps its test true (a product decided
// here never comes below 2^-920).  A zero is exact.
// Not decided, about one result in 2^10 of those that the first case
// leaves.
[[gnu::always_inline]] inline bool DecidedByDouble(double s, double e, double& result,
                                                   unsigned& flags) {
  // 2^k from the exponent field of s (0 for a zero or a subnormal).
  const double two_to_k =
      std::bit_cast<double>(std::bit_cast<std::uint64_t>(s) & (std::uint64_t{0x7FF} << 52));
  // e rounded to a multiple of 2^(k-63): 1.5 2^(k-11) has that unit.
  const double grid = two_to_k * 0x1.8p-11;
  const bool exact_first = (e + grid) - grid == e;
  const bool clear = std::fabs(e) <= two_to_k * 0x1.ff8p-54;  // 2^-53 (1 - 2^-10)
  if (!(exact_first | clear)) return false;
  flags |= static_cast<unsigned>(e != 0) * soft_flags::inexact;
  result = s;
  return true;
}

// a + b for two doubles, widened, added and rounded to a double, decided
// from the double sum s and its exact error from Knuth's two-sum.  Below
// 2^1022 neither operand is an infinity or a NaN and no step overflows, so
// none traps where a double overflow does.  A zero, and a subnormal sum,
// are exact, with no flag.  False where it is not decided, which the full
// operations take; and where doubles are computed with more precision than
// their own, always.
[[gnu::always_inline]] inline bool SumOfDoubles(double a, double b, double& sum, unsigned& flags) {
  if constexpr (!DoublesHaveTheirOwnPrecision) return false;
  constexpr std::uint64_t Limit = std::uint64_t{0x7FD} << 53;  // |x| < 2^1022, shifted out of sign
  if ((std::bit_cast<std::uint64_t>(a) << 1 >= Limit) |
      (std::bit_cast<std::uint64_t>(b) << 1 >= Limit))
    return false;
  const double s = a + b;
  const double b_part = s - a;
  const double a_part = s - b_part;
  const double e = (a - a_part) + (b - b_part);
  return DecidedByDouble(s, e, sum, flags);
}

// a - b likewise, as the sum with -b, which is exact.
[[gnu::always_inline]] inline bool DifferenceOfDoubles(double a, double b, double& difference,
                                                       unsigned& flags) {
  return SumOfDoubles(a, -b, difference, flags);
}

// a b for two doubles, likewise, from the double product and its exact
// error from Dekker's product (each operand split into two halves of 26
// bits and a sign).  Both operands normal and within 2^±460: no step
// overflows, the product is normal and its error has no bit below 2^-1074,
// so it is exact.  Every other operand goes to the full operations.
[[gnu::always_inline]] inline bool ProductOfDoubles(double a, double b, double& product,
                                                    unsigned& flags) {
  if constexpr (!DoublesHaveTheirOwnPrecision) return false;
  constexpr unsigned Least = 1023 - 460, Span = 2 * 460;
  const auto field = [](double x) {
    return static_cast<unsigned>(std::bit_cast<std::uint64_t>(x) >> 52) & 0x7FFu;
  };
  if ((field(a) - Least >= Span) | (field(b) - Least >= Span)) return false;
  const auto split = [](double x, double& high, double& low) {
    const double c = 0x1.0000002p27 * x;  // 2^27 + 1
    high = c - (c - x);
    low = x - high;
  };
  double a_high, a_low, b_high, b_low;
  split(a, a_high, a_low);
  split(b, b_high, b_low);
  const double p = a * b;
  const double e = (((a_high * b_high - p) + a_high * b_low) + a_low * b_high) + a_low * b_low;
  return DecidedByDouble(p, e, product, flags);
}

// SoftToInt64 inline for a normal value in [1, 2^62): its significand
// shifted onto the integer grid, rounded to nearest, ties to even.
[[gnu::always_inline]] inline std::int64_t ToInt64(Parts a, unsigned& flags) {
  const int drop = ExtendedBias + 63 - static_cast<int>(a.field);  // bits below the units
  if (Normal(a) && drop >= 2 && drop <= 63) [[likely]] {
    std::uint64_t kept = a.significand >> drop;
    const std::uint64_t rest = a.significand & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    flags |= InexactIf(rest);
    kept += static_cast<std::uint64_t>(rest > half) |
            (static_cast<std::uint64_t>(rest == half) & kept & 1);
    return a.sign != 0 ? -static_cast<std::int64_t>(kept) : static_cast<std::int64_t>(kept);
  }
  return SoftToInt64(BitsOfParts(a), flags);
}

// SoftFromUint64 and SoftFromInt64 inline: exact.
[[gnu::always_inline]] inline ExtendedBits FromUint64(std::uint64_t v) {
  if (v == 0) return {0, 0};
  const int shift = std::countl_zero(v);
  return {v << shift, static_cast<std::uint16_t>(63 - shift + ExtendedBias)};
}
[[gnu::always_inline]] inline ExtendedBits FromInt64(std::int64_t v) {
  const std::uint64_t magnitude =
      v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  ExtendedBits b = FromUint64(magnitude);
  if (v < 0) b.sign_exponent |= ExtendedSignBit;
  return b;
}

// SoftCompare, normal operands inline.
[[gnu::always_inline]] inline int Compare(Parts a, Parts b) {
  if (BothNormal(a, b)) [[likely]] {
    if (a.sign != b.sign) return a.sign != 0 ? -1 : 1;
    const int c = a.field != b.field               ? (a.field < b.field ? -1 : 1)
                  : a.significand == b.significand ? 0
                                                   : (a.significand < b.significand ? -1 : 1);
    return a.sign != 0 ? -c : c;
  }
  return SoftCompare(BitsOfParts(a), BitsOfParts(b));
}

// The same on bits, as the tests hold them against the full operations.
inline ExtendedBits Add(ExtendedBits a, ExtendedBits b, std::uint16_t negate, unsigned& flags) {
  return BitsOfParts(Add(PartsOf(a), PartsOf(b), negate, flags));
}
inline ExtendedBits Multiply(ExtendedBits a, ExtendedBits b, unsigned& flags) {
  return BitsOfParts(Multiply(PartsOf(a), PartsOf(b), flags));
}
inline ExtendedBits Divide(ExtendedBits a, ExtendedBits b, unsigned& flags) {
  return BitsOfParts(Divide(PartsOf(a), PartsOf(b), flags));
}
inline ExtendedBits AddDouble(ExtendedBits a, double b, std::uint16_t negate, unsigned& flags) {
  return BitsOfParts(AddDouble(PartsOf(a), b, negate, flags));
}
inline ExtendedBits MultiplyDouble(ExtendedBits a, double b, unsigned& flags) {
  return BitsOfParts(MultiplyDouble(PartsOf(a), b, flags));
}
inline ExtendedBits DivideDouble(ExtendedBits a, double b, unsigned& flags) {
  return BitsOfParts(DivideDouble(PartsOf(a), b, flags));
}
inline std::int64_t ToInt64(ExtendedBits a, unsigned& flags) { return ToInt64(PartsOf(a), flags); }
inline int Compare(ExtendedBits a, ExtendedBits b) { return Compare(PartsOf(a), PartsOf(b)); }

}  // namespace soft_fast

// SoftToDouble with the common case inline.
inline double SoftRoundToDouble(ExtendedBits b, unsigned& flags) {
  return soft_fast::RoundToDouble(soft_fast::PartsOf(b), flags);
}

class SoftExtended {
  using Parts = soft_fast::Parts;

 public:
  constexpr SoftExtended() : p_{0, 0, 0} {}
  SoftExtended(double d) : p_(soft_fast::FromDouble(d)) {}
  SoftExtended(int v) : p_(soft_fast::PartsOf(soft_fast::FromInt64(v))) {}
  SoftExtended(long v) : p_(soft_fast::PartsOf(soft_fast::FromInt64(v))) {}
  SoftExtended(long long v) : p_(soft_fast::PartsOf(soft_fast::FromInt64(v))) {}
  SoftExtended(unsigned v) : p_(soft_fast::PartsOf(soft_fast::FromUint64(v))) {}
  SoftExtended(unsigned long v) : p_(soft_fast::PartsOf(soft_fast::FromUint64(v))) {}
  SoftExtended(unsigned long long v) : p_(soft_fast::PartsOf(soft_fast::FromUint64(v))) {}

  static constexpr SoftExtended FromParts(Parts p) {
    SoftExtended x;
    x.p_ = p;
    return x;
  }
  static constexpr SoftExtended FromBits(ExtendedBits b) {
    return FromParts(soft_fast::PartsOf(b));
  }
  constexpr ExtendedBits bits() const { return soft_fast::BitsOfParts(p_); }
  constexpr Parts parts() const { return p_; }

  [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    const Parts r = soft_fast::Add(a.p_, b.p_, 0, flags);
    CheckFaults(flags);
    return FromParts(r);
  }
  [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    const Parts r = soft_fast::Add(a.p_, b.p_, ExtendedSignBit, flags);
    CheckFaults(flags);
    return FromParts(r);
  }
  [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    const Parts r = soft_fast::Multiply(a.p_, b.p_, flags);
    CheckFaults(flags);
    return FromParts(r);
  }
  [[gnu::always_inline]] friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    const Parts r = soft_fast::Divide(a.p_, b.p_, flags);
    CheckFaults(flags);
    return FromParts(r);
  }
  // With a double on the right, and only a double: an integer operand
  // takes the exact conversion of the constructors above.
  template <std::same_as<double> D>
  [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, D b) {
    unsigned flags = 0;
    const Parts r = soft_fast::AddDouble(a.p_, b, 0, flags);
    CheckFaults(flags);
    return FromParts(r);
  }
  template <std::same_as<double> D>
  [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, D b) {
    unsigned flags = 0;
    const Parts r = soft_fast::AddDouble(a.p_, b, ExtendedSignBit, flags);
    CheckFaults(flags);
    return FromParts(r);
  }
  template <std::same_as<double> D>
  [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, D b) {
    unsigned flags = 0;
    const Parts r = soft_fast::MultiplyDouble(a.p_, b, flags);
    CheckFaults(flags);
    return FromParts(r);
  }
  template <std::same_as<double> D>
  [[gnu::always_inline]] friend SoftExtended operator/(SoftExtended a, D b) {
    unsigned flags = 0;
    const Parts r = soft_fast::DivideDouble(a.p_, b, flags);
    CheckFaults(flags);
    return FromParts(r);
  }
  // Exact, and never a fault: only the sign changes.
  friend constexpr SoftExtended operator-(SoftExtended a) {
    a.p_.sign ^= ExtendedSignBit;
    return a;
  }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  friend bool operator==(SoftExtended a, SoftExtended b) {
    return soft_fast::Compare(a.p_, b.p_) == 0;
  }
  friend bool operator!=(SoftExtended a, SoftExtended b) {
    return soft_fast::Compare(a.p_, b.p_) != 0;
  }
  friend bool operator<(SoftExtended a, SoftExtended b) {
    return soft_fast::Compare(a.p_, b.p_) == -1;
  }
  friend bool operator>(SoftExtended a, SoftExtended b) {
    return soft_fast::Compare(a.p_, b.p_) == 1;
  }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = soft_fast::Compare(a.p_, b.p_);
    return c == -1 || c == 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = soft_fast::Compare(a.p_, b.p_);
    return c == 1 || c == 0;
  }

 private:
  Parts p_;
};

}  // namespace rezirevi
