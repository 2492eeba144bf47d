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
#include <cstdint>
#include <utility>

#include <rezirevi/extended_bits.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace soft_flags {
using namespace extended_flags;
// Those that the programs' floating-point mode traps.
inline constexpr unsigned trapped = invalid | divide_by_zero | overflow;
}  // namespace soft_flags

// The sticky flags of the software Extended, one word per thread as the
// x87 status word is: every operation adds its flags here.
inline thread_local unsigned soft_sticky_flags = 0;

ExtendedBits SoftAdd(ExtendedBits a, ExtendedBits b, unsigned& flags);
ExtendedBits SoftSubtract(ExtendedBits a, ExtendedBits b, unsigned& flags);
ExtendedBits SoftMultiply(ExtendedBits a, ExtendedBits b, unsigned& flags);
ExtendedBits SoftDivide(ExtendedBits a, ExtendedBits b, unsigned& flags);
ExtendedBits SoftSquareRoot(ExtendedBits a, unsigned& flags);
ExtendedBits SoftFromInt64(std::int64_t v);
ExtendedBits SoftFromUint64(std::uint64_t v);
double SoftToDouble(ExtendedBits a, unsigned& flags);
std::int64_t SoftToInt64(ExtendedBits a, unsigned& flags);  // to nearest, ties to even

// Exact: every double is an extended value.
inline ExtendedBits SoftFromDouble(double d) {
  constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const auto sign = static_cast<std::uint16_t>((bits >> 48) & ExtendedSignBit);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (field != 0 && field != 0x7FF) [[likely]]
    return {integer_bit | (fraction << 11),
            static_cast<std::uint16_t>(sign | (field - 1023 + ExtendedBias))};
  if (field == 0x7FF) {  // an infinity, or a NaN with its payload
    return {integer_bit | (fraction << 11), static_cast<std::uint16_t>(sign | ExtendedMaxField)};
  }
  if (fraction == 0) return {0, sign};
  const int shift = std::countl_zero(fraction);  // a subnormal double is a normal extended
  return {fraction << shift,
          static_cast<std::uint16_t>(sign | (-1074 + 63 - shift + ExtendedBias))};
}

// SoftToDouble with the common case inline: a normal double from a normal
// value, its 64 bits rounded to 53 by the 11 below them.
[[gnu::always_inline]] inline double SoftRoundToDouble(ExtendedBits b, unsigned& flags) {
  const int field = b.sign_exponent & ExtendedMaxField;
  if (field > ExtendedBias - 1022 && field < ExtendedBias + 1023 && (b.significand >> 63) != 0)
      [[likely]] {
    std::uint64_t kept = b.significand >> 11;
    const std::uint64_t rest = b.significand & 0x7FF;
    if (rest != 0) flags |= soft_flags::inexact;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++kept;  // to nearest, ties to even
    // kept's bit 52 adds one to the exponent field, and a carry to 2^53 one more.
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(b.sign_exponent & ExtendedSignBit) << 48) +
        (static_cast<std::uint64_t>(field - ExtendedBias + 1022) << 52) + kept;
    return std::bit_cast<double>(bits);
  }
  if (field == 0 && b.significand == 0)  // a zero keeps its sign
    return std::bit_cast<double>(static_cast<std::uint64_t>(b.sign_exponent & ExtendedSignBit)
                                 << 48);
  return SoftToDouble(b, flags);
}

// -1, 0 or 1 as a is below, equal to or above b; 2 when either is a NaN.
// Zeros of both signs are equal.
int SoftCompare(ExtendedBits a, ExtendedBits b);

// Reports the trapped flags among these to the fault policy, the place
// being the caller's; returns when the policy lets the operation go on.
void SoftFault(unsigned flags);

// Records flags, and reports a trapped fault among them.  Inlined into
// every caller, so that the fault names the place of the operation, as a
// trap does.
[[gnu::always_inline]] inline void CheckFaults(unsigned flags) {
  soft_sticky_flags |= flags;
  if ((flags & soft_flags::trapped) != 0) [[unlikely]]
    SoftFault(flags);
}

// The common case of the operations inline: normal operands and a normal
// result, on 128-bit integers where the compiler has them; every other case
// goes to the full operation above, which gives the same bits and flags.
namespace soft_fast {

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Wide;
#endif

// A normal finite value: an exponent field neither 0 nor all ones, and the
// integer bit set.
[[gnu::always_inline]] inline bool Normal(ExtendedBits b) {
  const unsigned field = b.sign_exponent & unsigned{ExtendedMaxField};
  return field - 1u < unsigned{ExtendedMaxField} - 1u && (b.significand >> 63) != 0;
}

// +0 or -0.
[[gnu::always_inline]] inline bool Zero(ExtendedBits b) {
  return (b.sign_exponent & ExtendedMaxField) == 0 && b.significand == 0;
}

// Rounds kept:rest (rest the 64 bits below the kept ones) to nearest, ties
// to even, into a normal result with the given field; false when the
// result is not normal, for the full operation to take over.
[[gnu::always_inline]] inline bool RoundNormal(std::uint64_t kept, std::uint64_t rest, int field,
                                               std::uint16_t sign, ExtendedBits& r,
                                               unsigned& flags) {
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (rest > half || (rest == half && (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {  // carried out of the significand: 2^64 = 2^63 * 2
      kept = half;
      ++field;
    }
  }
  if (field < 1 || field > 0x7FFE) return false;
  r = {kept, static_cast<std::uint16_t>(sign | field)};
  if (rest != 0) flags |= soft_flags::inexact;
  return true;
}

[[gnu::always_inline]] inline ExtendedBits Multiply(ExtendedBits a, ExtendedBits b,
                                                    unsigned& flags) {
#if defined(__SIZEOF_INT128__)
  if (Normal(a) && Normal(b)) [[likely]] {
    const Wide m = static_cast<Wide>(a.significand) * b.significand;  // in [2^126, 2^128)
    auto high = static_cast<std::uint64_t>(m >> 64);
    auto low = static_cast<std::uint64_t>(m);
    const int shift = static_cast<int>(~high >> 63);  // 1 when bit 127 is clear
    high = (high << shift) | ((low >> 63) & static_cast<std::uint64_t>(shift));
    low <<= shift;
    const int field = (a.sign_exponent & ExtendedMaxField) + (b.sign_exponent & ExtendedMaxField) -
                      ExtendedBias + 1 - shift;
    const auto sign =
        static_cast<std::uint16_t>((a.sign_exponent ^ b.sign_exponent) & ExtendedSignBit);
    ExtendedBits r;
    if (RoundNormal(high, low, field, sign, r, flags)) [[likely]]
      return r;
  }
#endif
  // A zero times a zero or a normal value: a zero of the product's sign.
  if ((Zero(a) && (Zero(b) || Normal(b))) || (Zero(b) && Normal(a)))
    return {0, static_cast<std::uint16_t>((a.sign_exponent ^ b.sign_exponent) & ExtendedSignBit)};
  return SoftMultiply(a, b, flags);
}

// a / b for normal operands and a normal result: one division of the
// dividend's significand, placed so that the quotient has exactly 64 bits,
// by the divisor's; the remainder decides the rounding, against half the
// divisor.
[[gnu::always_inline]] inline ExtendedBits Divide(ExtendedBits a, ExtendedBits b, unsigned& flags) {
#if defined(__SIZEOF_INT128__)
  if (Normal(a) && Normal(b)) [[likely]] {
    const std::uint64_t x = a.significand, y = b.significand;
    const bool smaller = x < y;  // x / y in [1/2, 1): one place more
    const std::uint64_t high = smaller ? x : x >> 1, low = smaller ? 0 : x << 63;
    std::uint64_t quotient, remainder;
#if defined(__x86_64__)
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "r"(y));
#else
    const Wide n = (static_cast<Wide>(high) << 64) | low;
    quotient = static_cast<std::uint64_t>(n / y);
    remainder = static_cast<std::uint64_t>(n % y);
#endif
    int field = (a.sign_exponent & ExtendedMaxField) - (b.sign_exponent & ExtendedMaxField) +
                ExtendedBias - (smaller ? 1 : 0);
    // remainder against y / 2, without overflow; an exact tie cannot arise
    // in a division, the rule is the one of every rounding all the same.
    const std::uint64_t other = y - remainder;
    if (remainder > other || (remainder == other && (quotient & 1) != 0)) {
      ++quotient;
      if (quotient == 0) {
        quotient = std::uint64_t{1} << 63;
        ++field;
      }
    }
    if (field >= 1 && field <= 0x7FFE) [[likely]] {
      if (remainder != 0) flags |= soft_flags::inexact;
      return {quotient, static_cast<std::uint16_t>(
                            ((a.sign_exponent ^ b.sign_exponent) & ExtendedSignBit) | field)};
    }
  }
#endif
  return SoftDivide(a, b, flags);
}

// a + b, b's sign flipped first when negate is ExtendedSignBit.
[[gnu::always_inline]] inline ExtendedBits Add(ExtendedBits a, ExtendedBits b, std::uint16_t negate,
                                               unsigned& flags) {
#if defined(__SIZEOF_INT128__)
  if (Normal(a) && Normal(b)) [[likely]] {
    std::uint16_t sa = a.sign_exponent, sb = b.sign_exponent ^ negate;
    std::uint64_t ma = a.significand, mb = b.significand;
    int ea = sa & ExtendedMaxField, eb = sb & ExtendedMaxField;
    if (ea < eb || (ea == eb && ma < mb)) {  // the larger magnitude first
      std::swap(sa, sb);
      std::swap(ma, mb);
      std::swap(ea, eb);
    }
    const int d = ea - eb;
    // With 62 guard bits a shift of up to 62 loses no bit: the sum or
    // difference is exact before its one rounding.
    if (d <= 62) [[likely]] {
      const Wide big = static_cast<Wide>(ma) << 62;
      const Wide small = (static_cast<Wide>(mb) << 62) >> d;
      Wide m = ((sa ^ sb) & ExtendedSignBit) == 0 ? big + small : big - small;
      if (m == 0) return {0, 0};  // x - x is +0 when rounding to nearest
      const auto top = static_cast<std::uint64_t>(m >> 64);
      const int zeros =
          top != 0 ? std::countl_zero(top) : 64 + std::countl_zero(static_cast<std::uint64_t>(m));
      m <<= zeros;
      ExtendedBits r;
      if (RoundNormal(static_cast<std::uint64_t>(m >> 64), static_cast<std::uint64_t>(m),
                      ea + 2 - zeros, static_cast<std::uint16_t>(sa & ExtendedSignBit), r, flags))
          [[likely]]
        return r;
    }
  }
#endif
  // A zero and a zero or a normal value: exact.  Two zeros give -0 only
  // when both are -0, rounding to nearest.
  if (Zero(b) && (Zero(a) || Normal(a))) {
    if (Zero(a))
      return {0, static_cast<std::uint16_t>(a.sign_exponent & (b.sign_exponent ^ negate) &
                                            ExtendedSignBit)};
    return a;
  }
  if (Zero(a) && Normal(b))
    return {b.significand, static_cast<std::uint16_t>(b.sign_exponent ^ negate)};
  return negate != 0 ? SoftSubtract(a, b, flags) : SoftAdd(a, b, flags);
}

// SoftToInt64 inline for a normal value in [1, 2^62): its significand
// shifted onto the integer grid, rounded to nearest, ties to even.
[[gnu::always_inline]] inline std::int64_t ToInt64(ExtendedBits a, unsigned& flags) {
  const int drop =
      ExtendedBias + 63 - (a.sign_exponent & ExtendedMaxField);  // bits below the units
  if (Normal(a) && drop >= 2 && drop <= 63) [[likely]] {
    std::uint64_t kept = a.significand >> drop;
    const std::uint64_t rest = a.significand & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest != 0) flags |= soft_flags::inexact;
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    return (a.sign_exponent & ExtendedSignBit) != 0 ? -static_cast<std::int64_t>(kept)
                                                    : static_cast<std::int64_t>(kept);
  }
  return SoftToInt64(a, flags);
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
[[gnu::always_inline]] inline int Compare(ExtendedBits a, ExtendedBits b) {
  if (Normal(a) && Normal(b)) [[likely]] {
    const bool na = (a.sign_exponent & ExtendedSignBit) != 0,
               nb = (b.sign_exponent & ExtendedSignBit) != 0;
    if (na != nb) return na ? -1 : 1;
    const int fa = a.sign_exponent & ExtendedMaxField, fb = b.sign_exponent & ExtendedMaxField;
    int c = fa != fb
                ? (fa < fb ? -1 : 1)
                : (a.significand == b.significand ? 0 : (a.significand < b.significand ? -1 : 1));
    return na ? -c : c;
  }
  return SoftCompare(a, b);
}

}  // namespace soft_fast

class SoftExtended {
 public:
  constexpr SoftExtended() : bits_{0, 0} {}
  SoftExtended(double d) : bits_(SoftFromDouble(d)) {}
  SoftExtended(int v) : bits_(soft_fast::FromInt64(v)) {}
  SoftExtended(long v) : bits_(soft_fast::FromInt64(v)) {}
  SoftExtended(long long v) : bits_(soft_fast::FromInt64(v)) {}
  SoftExtended(unsigned v) : bits_(soft_fast::FromUint64(v)) {}
  SoftExtended(unsigned long v) : bits_(soft_fast::FromUint64(v)) {}
  SoftExtended(unsigned long long v) : bits_(soft_fast::FromUint64(v)) {}

  static constexpr SoftExtended FromBits(ExtendedBits b) {
    SoftExtended x;
    x.bits_ = b;
    return x;
  }
  constexpr ExtendedBits bits() const { return bits_; }

  [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    const ExtendedBits r = soft_fast::Add(a.bits_, b.bits_, 0, flags);
    CheckFaults(flags);
    return FromBits(r);
  }
  [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    const ExtendedBits r = soft_fast::Add(a.bits_, b.bits_, ExtendedSignBit, flags);
    CheckFaults(flags);
    return FromBits(r);
  }
  [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    const ExtendedBits r = soft_fast::Multiply(a.bits_, b.bits_, flags);
    CheckFaults(flags);
    return FromBits(r);
  }
  [[gnu::always_inline]] friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
    unsigned flags = 0;
    const ExtendedBits r = soft_fast::Divide(a.bits_, b.bits_, flags);
    CheckFaults(flags);
    return FromBits(r);
  }
  // Exact, and never a fault: only the sign changes.
  friend constexpr SoftExtended operator-(SoftExtended a) {
    a.bits_.sign_exponent ^= ExtendedSignBit;
    return a;
  }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  friend bool operator==(SoftExtended a, SoftExtended b) {
    return soft_fast::Compare(a.bits_, b.bits_) == 0;
  }
  friend bool operator!=(SoftExtended a, SoftExtended b) {
    return soft_fast::Compare(a.bits_, b.bits_) != 0;
  }
  friend bool operator<(SoftExtended a, SoftExtended b) {
    return soft_fast::Compare(a.bits_, b.bits_) == -1;
  }
  friend bool operator>(SoftExtended a, SoftExtended b) {
    return soft_fast::Compare(a.bits_, b.bits_) == 1;
  }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = soft_fast::Compare(a.bits_, b.bits_);
    return c == -1 || c == 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = soft_fast::Compare(a.bits_, b.bits_);
    return c == 1 || c == 0;
  }

 private:
  ExtendedBits bits_;
};

}  // namespace rezirevi
