#include <rezirevi/soft_extended.h>

#include <bit>
#include <cmath>

#include <rezirevi/int128.h>
#include <rezirevi/round_to_grid.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

// The x87's default NaN, the result of an invalid operation.
constexpr ExtendedBits RealIndefinite{0xC000000000000000u, 0xFFFF};

enum class Kind { zero, finite, infinity, nan, unsupported };

// A finite nonzero value as significand * 2^exponent with bit 63 set: the
// denormals are normalised here, so that the operations see one form.
struct Unpacked {
  bool negative;
  Kind kind;
  std::uint64_t significand;
  int exponent;  // of bit 0 of the significand
};

[[gnu::always_inline]] inline Unpacked Unpack(ExtendedBits b) {
  Unpacked u{IsNegative(b), Kind::finite, b.significand, 0};
  switch (Classify(b)) {
    case ExtendedClass::unsupported:
      u.kind = Kind::unsupported;
      return u;
    case ExtendedClass::infinity:
      u.kind = Kind::infinity;
      return u;
    case ExtendedClass::nan:
      u.kind = Kind::nan;
      return u;
    case ExtendedClass::zero:
      u.kind = Kind::zero;
      return u;
    case ExtendedClass::denormal:
    case ExtendedClass::normal:
      break;
  }
  const int field = b.sign_exponent & ExtendedMaxField;
  const int shift = std::countl_zero(b.significand);
  u.significand = b.significand << shift;
  u.exponent = (field == 0 ? 1 : field) - ExtendedBias - 63 - shift;
  return u;
}

constexpr ExtendedBits Signed(bool negative, ExtendedBits b) {
  if (negative) b.sign_exponent |= ExtendedSignBit;
  return b;
}

constexpr ExtendedBits Zero(bool negative) { return Signed(negative, {0, 0}); }
constexpr ExtendedBits Infinity(bool negative) {
  return Signed(negative, {IntegerBit, ExtendedMaxField});
}

// (high 2^64 + low) / divisor for a quotient that fits 64 bits (high <
// divisor), with the remainder.  One divide instruction on x86-64.
std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& remainder) {
#if defined(__x86_64__)
  std::uint64_t quotient;
  asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "r"(divisor));
  return quotient;
#else
  const U128 n = (static_cast<U128>(high) << 64) | low;
  remainder = static_cast<std::uint64_t>(n % divisor);
  return static_cast<std::uint64_t>(n / divisor);
#endif
}

// The value m 2^exponent (m nonzero, its lowest bit possibly sticky)
// rounded once to the format, with the flags the x87 raises.
ExtendedBits RoundPack(bool negative, int exponent, U128 m, unsigned& flags) {
  if (m == 0) return Zero(negative);  // no caller passes it
  const Rounded r = RoundToGrid<ExtendedGrid>(m, exponent);
  if (r.inexact) {
    flags |= soft_flags::inexact;
    if (r.tiny) flags |= soft_flags::underflow;
  }
  if (r.overflow) {
    flags |= soft_flags::overflow | soft_flags::inexact;
    return Infinity(negative);
  }
  const auto significand = static_cast<std::uint64_t>(r.significand);
  // A denormal, or zero, has the field 0 at the scale of field 1.
  const int field = (significand & IntegerBit) != 0 ? r.exponent + 63 + ExtendedBias : 0;
  return Signed(negative, {significand, static_cast<std::uint16_t>(field)});
}

// A quiet NaN from the operands, as the x87 gives it: the NaN among them
// (the first, if both), made quiet; a signalling one is an invalid operation.
ExtendedBits PropagateNan(ExtendedBits a, const Unpacked& ua, ExtendedBits b, const Unpacked& ub,
                          unsigned& flags) {
  const bool a_nan = ua.kind == Kind::nan, b_nan = ub.kind == Kind::nan;
  if ((a_nan && (a.significand & QuietBit) == 0) || (b_nan && (b.significand & QuietBit) == 0))
    flags |= soft_flags::invalid;
  ExtendedBits n = a_nan ? a : b;
  if (a_nan && b_nan && (b.significand & ~QuietBit) > (a.significand & ~QuietBit)) n = b;
  n.significand |= QuietBit;
  return n;
}

ExtendedBits Invalid(unsigned& flags) {
  flags |= soft_flags::invalid;
  return RealIndefinite;
}

bool Unsupported(const Unpacked& a, const Unpacked& b) {
  return a.kind == Kind::unsupported || b.kind == Kind::unsupported;
}

ExtendedBits AddSigned(ExtendedBits a, ExtendedBits b, bool negate_b, unsigned& flags) {
  Unpacked ua = Unpack(a), ub = Unpack(b);
  if (Unsupported(ua, ub)) return Invalid(flags);
  if (ua.kind == Kind::nan || ub.kind == Kind::nan) return PropagateNan(a, ua, b, ub, flags);
  ub.negative ^= negate_b;
  if (ua.kind == Kind::infinity) {
    if (ub.kind == Kind::infinity && ua.negative != ub.negative) return Invalid(flags);
    return Infinity(ua.negative);
  }
  if (ub.kind == Kind::infinity) return Infinity(ub.negative);
  if (ua.kind == Kind::zero) {
    // Zeros: -0 only when both are -0, rounding to nearest.
    if (ub.kind == Kind::zero) return Zero(ua.negative && ub.negative);
    b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & ExtendedMaxField) |
                                                 (ub.negative ? ExtendedSignBit : 0));
    return b;
  }
  if (ub.kind == Kind::zero) return a;

  // The larger magnitude first; both at 62 bits above the bottom of 128, so
  // that a sum cannot carry out and a difference keeps 62 guard bits.
  if (ua.exponent < ub.exponent ||
      (ua.exponent == ub.exponent && ua.significand < ub.significand)) {
    const Unpacked t = ua;
    ua = ub;
    ub = t;
  }
  const U128 big = static_cast<U128>(ua.significand) << 62;
  const U128 small =
      ShiftRightSticky(static_cast<U128>(ub.significand) << 62, ua.exponent - ub.exponent);
  // A sticky bit only arises for a shift of 64 or more, and then the
  // difference loses at most one leading bit: the guard bits still decide.
  const U128 m = ua.negative == ub.negative ? big + small : big - small;
  if (m == 0) return Zero(false);  // x - x is +0 when rounding to nearest
  return RoundPack(ua.negative, ua.exponent - 62, m, flags);
}

}  // namespace

ExtendedBits SoftAdd(ExtendedBits a, ExtendedBits b, unsigned& flags) {
  return AddSigned(a, b, false, flags);
}

ExtendedBits SoftSubtract(ExtendedBits a, ExtendedBits b, unsigned& flags) {
  return AddSigned(a, b, true, flags);
}

ExtendedBits SoftMultiply(ExtendedBits a, ExtendedBits b, unsigned& flags) {
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  if (Unsupported(ua, ub)) return Invalid(flags);
  if (ua.kind == Kind::nan || ub.kind == Kind::nan) return PropagateNan(a, ua, b, ub, flags);
  const bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::infinity || ub.kind == Kind::infinity) {
    if (ua.kind == Kind::zero || ub.kind == Kind::zero) return Invalid(flags);
    return Infinity(negative);
  }
  if (ua.kind == Kind::zero || ub.kind == Kind::zero) return Zero(negative);
  // The 128-bit product is exact; RoundPack rounds it once.
  const U128 m = static_cast<U128>(ua.significand) * ub.significand;
  return RoundPack(negative, ua.exponent + ub.exponent, m, flags);
}

ExtendedBits SoftDivide(ExtendedBits a, ExtendedBits b, unsigned& flags) {
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  if (Unsupported(ua, ub)) return Invalid(flags);
  if (ua.kind == Kind::nan || ub.kind == Kind::nan) return PropagateNan(a, ua, b, ub, flags);
  const bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::infinity) {
    if (ub.kind == Kind::infinity) return Invalid(flags);
    return Infinity(negative);
  }
  if (ub.kind == Kind::infinity) return Zero(negative);
  if (ub.kind == Kind::zero) {
    if (ua.kind == Kind::zero) return Invalid(flags);
    flags |= soft_flags::divide_by_zero;
    return Infinity(negative);
  }
  if (ua.kind == Kind::zero) return Zero(negative);
  // Two steps of long division give 128 quotient bits: a / b < 2 makes
  // (a 2^63) / b < 2^64, and every remainder is below b.  The last
  // remainder only says whether anything is left: a sticky bit.
  std::uint64_t r1, r2;
  const std::uint64_t high =
      DivideWide(ua.significand >> 1, ua.significand << 63, ub.significand, r1);
  const std::uint64_t low = DivideWide(r1, 0, ub.significand, r2);
  const U128 q = ((static_cast<U128>(high) << 64) | low) | (r2 != 0 ? 1 : 0);
  return RoundPack(negative, ua.exponent - ub.exponent - 127, q, flags);
}

ExtendedBits SoftSquareRoot(ExtendedBits a, unsigned& flags) {
  const Unpacked u = Unpack(a);
  if (u.kind == Kind::unsupported) return Invalid(flags);
  if (u.kind == Kind::nan) return PropagateNan(a, u, a, u, flags);
  if (u.kind == Kind::zero) return a;  // the root of -0 is -0
  if (u.negative) return Invalid(flags);
  if (u.kind == Kind::infinity) return a;
  // value = m 2^(exponent - shift) with an even power: m in [2^126, 2^128),
  // its root r in [2^63, 2^64) is the 64-bit significand.
  const int shift = ((u.exponent - 63) & 1) == 0 ? 63 : 64;
  const U128 m = static_cast<U128>(u.significand) << shift;
  const int half_power = (u.exponent - shift) / 2;
  // A first root from the double square root (good to about 2^11 units),
  // one Newton step (good to one unit), then exact integer corrections.
  double guess = std::sqrt(static_cast<double>(m));
  std::uint64_t r = guess >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(guess);
  r = static_cast<std::uint64_t>((static_cast<U128>(r) + m / r) >> 1);
  while (static_cast<U128>(r) * r > m) --r;
  while (r != ~std::uint64_t{0} && static_cast<U128>(r + 1) * (r + 1) <= m) ++r;
  const U128 remainder = m - static_cast<U128>(r) * r;
  // The root lies in [r, r + 1); it is above r + 1/2 exactly when the
  // remainder m - r^2 exceeds r (r^2 + r + 1/4 is never an integer).
  if (remainder != 0) flags |= soft_flags::inexact;
  if (remainder > r) ++r;  // cannot carry: m < (2^64 - 1/2)^2
  return {r, static_cast<std::uint16_t>(half_power + 63 + ExtendedBias)};
}

ExtendedBits SoftFromUint64(std::uint64_t v) {
  if (v == 0) return Zero(false);
  const int shift = std::countl_zero(v);
  return {v << shift, static_cast<std::uint16_t>(63 - shift + ExtendedBias)};
}

ExtendedBits SoftFromInt64(std::int64_t v) {
  const std::uint64_t magnitude =
      v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return Signed(v < 0, SoftFromUint64(magnitude));
}

// As the x87's store to a 64-bit double: one rounding to 53 bits, or to the
// subnormal grid of spacing 2^-1074; overflow after rounding.
double SoftToDouble(ExtendedBits a, unsigned& flags) {
  const Unpacked u = Unpack(a);
  std::uint64_t sign = u.negative ? std::uint64_t{1} << 63 : 0;
  std::uint64_t bits = sign;
  switch (u.kind) {
    case Kind::unsupported:
      flags |= soft_flags::invalid;
      bits = 0xFFF8000000000000u;
      break;
    case Kind::zero:
      break;
    case Kind::infinity:
      bits |= 0x7FF0000000000000u;
      break;
    case Kind::nan:
      if ((a.significand & QuietBit) == 0) flags |= soft_flags::invalid;
      bits |= 0x7FF8000000000000u | ((a.significand & ~IntegerBit) >> 11);
      break;
    case Kind::finite: {
      const Rounded r = RoundToGrid<DoubleGrid>(u.significand, u.exponent);
      if (r.inexact) {
        flags |= soft_flags::inexact;
        if (r.tiny) flags |= soft_flags::underflow;
      }
      const auto kept = static_cast<std::uint64_t>(r.significand);
      constexpr std::uint64_t integer_bit = std::uint64_t{1} << 52;
      if (r.overflow) {
        flags |= soft_flags::overflow | soft_flags::inexact;
        bits |= 0x7FF0000000000000u;
      } else if ((kept & integer_bit) != 0) {
        const int field = r.exponent + 52 + 1023;
        bits |= (static_cast<std::uint64_t>(field) << 52) | (kept & (integer_bit - 1));
      } else {
        bits |= kept;  // subnormal or zero, at 2^-1074
      }
      break;
    }
  }
  return std::bit_cast<double>(bits);
}

// As the x87's store to a 64-bit integer: to nearest, ties to even; out of
// range, or not a number, it is an invalid operation and the integer
// indefinite.
std::int64_t SoftToInt64(ExtendedBits a, unsigned& flags) {
  constexpr std::int64_t indefinite = INT64_MIN;
  const Unpacked u = Unpack(a);
  if (u.kind == Kind::zero) return 0;
  if (u.kind != Kind::finite || u.exponent >= 1) {
    flags |= soft_flags::invalid;
    return indefinite;
  }
  int drop = -u.exponent;
  if (drop > 127) drop = 127;
  const U128 m = u.significand;
  U128 kept = m >> drop;
  const U128 rest = m - (kept << drop);
  if (drop > 0) {
    const U128 half = static_cast<U128>(1) << (drop - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  }
  const U128 limit = static_cast<U128>(IntegerBit) - (u.negative ? 0 : 1);
  if (kept > limit) {
    flags |= soft_flags::invalid;  // the invalid operation alone, not inexact too
    return indefinite;
  }
  if (rest != 0) flags |= soft_flags::inexact;
  const auto magnitude = static_cast<std::uint64_t>(kept);
  return u.negative ? static_cast<std::int64_t>(0u - magnitude)
                    : static_cast<std::int64_t>(magnitude);
}

int SoftCompare(ExtendedBits a, ExtendedBits b) {
  const Unpacked ua = Unpack(a), ub = Unpack(b);
  if (ua.kind == Kind::nan || ub.kind == Kind::nan || Unsupported(ua, ub)) return 2;
  if (ua.kind == Kind::zero && ub.kind == Kind::zero) return 0;
  // Order of magnitude first, then the sign decides the direction.
  auto magnitude = [](const Unpacked& u) -> int {
    return u.kind == Kind::zero ? 0 : u.kind == Kind::infinity ? 2 : 1;
  };
  auto less = [&](const Unpacked& x, const Unpacked& y) {  // |x| < |y|
    if (magnitude(x) != magnitude(y)) return magnitude(x) < magnitude(y);
    if (x.kind != Kind::finite) return false;
    if (x.exponent != y.exponent) return x.exponent < y.exponent;
    return x.significand < y.significand;
  };
  const int sa = ua.kind == Kind::zero ? 0 : ua.negative ? -1 : 1;
  const int sb = ub.kind == Kind::zero ? 0 : ub.negative ? -1 : 1;
  if (sa != sb) return sa < sb ? -1 : 1;
  if (less(ua, ub)) return sa > 0 ? -1 : 1;
  if (less(ub, ua)) return sa > 0 ? 1 : -1;
  return 0;
}

namespace {
template <ExtendedBits (*Operation)(ExtendedBits, ExtendedBits, unsigned&)>
FlaggedBits WithFlags(ExtendedBits a, ExtendedBits b) {
  unsigned flags = 0;
  const ExtendedBits r = Operation(a, b, flags);
  return {r.significand, r.sign_exponent, static_cast<std::uint16_t>(flags)};
}
}  // namespace

FlaggedBits SoftAddFlagged(ExtendedBits a, ExtendedBits b) { return WithFlags<SoftAdd>(a, b); }
FlaggedBits SoftSubtractFlagged(ExtendedBits a, ExtendedBits b) {
  return WithFlags<SoftSubtract>(a, b);
}
FlaggedBits SoftMultiplyFlagged(ExtendedBits a, ExtendedBits b) {
  return WithFlags<SoftMultiply>(a, b);
}
FlaggedBits SoftDivideFlagged(ExtendedBits a, ExtendedBits b) {
  return WithFlags<SoftDivide>(a, b);
}
FlaggedDouble SoftToDoubleFlagged(ExtendedBits a) {
  unsigned flags = 0;
  const double r = SoftToDouble(a, flags);
  return {r, flags};
}

}  // namespace rezirevi
