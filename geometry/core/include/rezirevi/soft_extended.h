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

class SoftExtended {
 public:
  constexpr SoftExtended() : bits_{0, 0} {}
  SoftExtended(double d) : bits_(SoftFromDouble(d)) {}
  SoftExtended(int v) : bits_(SoftFromInt64(v)) {}
  SoftExtended(long v) : bits_(SoftFromInt64(v)) {}
  SoftExtended(long long v) : bits_(SoftFromInt64(v)) {}
  SoftExtended(unsigned v) : bits_(SoftFromUint64(v)) {}
  SoftExtended(unsigned long v) : bits_(SoftFromUint64(v)) {}
  SoftExtended(unsigned long long v) : bits_(SoftFromUint64(v)) {}

  static constexpr SoftExtended FromBits(ExtendedBits b) {
    SoftExtended x;
    x.bits_ = b;
    return x;
  }
  constexpr ExtendedBits bits() const { return bits_; }

  [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return Checked(SoftAdd, a, b);
  }
  [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
    return Checked(SoftSubtract, a, b);
  }
  [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
    return Checked(SoftMultiply, a, b);
  }
  [[gnu::always_inline]] friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
    return Checked(SoftDivide, a, b);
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
    return SoftCompare(a.bits_, b.bits_) == 0;
  }
  friend bool operator!=(SoftExtended a, SoftExtended b) {
    return SoftCompare(a.bits_, b.bits_) != 0;
  }
  friend bool operator<(SoftExtended a, SoftExtended b) {
    return SoftCompare(a.bits_, b.bits_) == -1;
  }
  friend bool operator>(SoftExtended a, SoftExtended b) {
    return SoftCompare(a.bits_, b.bits_) == 1;
  }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    const int c = SoftCompare(a.bits_, b.bits_);
    return c == -1 || c == 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    const int c = SoftCompare(a.bits_, b.bits_);
    return c == 1 || c == 0;
  }

 private:
  using Operation = ExtendedBits (*)(ExtendedBits, ExtendedBits, unsigned&);
  [[gnu::always_inline]] static SoftExtended Checked(Operation operation, SoftExtended a,
                                                     SoftExtended b) {
    unsigned flags = 0;
    const ExtendedBits r = operation(a.bits_, b.bits_, flags);
    CheckFaults(flags);
    return FromBits(r);
  }

  ExtendedBits bits_;
};

}  // namespace rezirevi
