// 128-bit integers as two 64-bit halves, for compilers without a 128-bit
// integer type (32-bit targets): the operations that the exponential and the
// software Extended use, with the wrap-around and the results of the
// compiler's own type, shifts by 0 to 127 bits.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

class PortableU128 {
 public:
  constexpr PortableU128() = default;
  // As an integer conversion: a negative value is sign-extended.
  template <std::integral T>
  constexpr PortableU128(T v)  // NOLINT(google-explicit-constructor): an integer promotion
      : high_(v < 0 ? ~std::uint64_t{0} : 0), low_(static_cast<std::uint64_t>(v)) {}
  static constexpr PortableU128 FromHalves(std::uint64_t high, std::uint64_t low) {
    PortableU128 r;
    r.high_ = high;
    r.low_ = low;
    return r;
  }

  constexpr std::uint64_t high() const { return high_; }
  constexpr std::uint64_t low() const { return low_; }

  // The low bits, as a conversion to a narrower integer keeps them.
  template <std::integral T>
  requires(!std::same_as<T, bool>) explicit constexpr operator T() const {
    return static_cast<T>(low_);
  }
  explicit constexpr operator bool() const { return (high_ | low_) != 0; }
  // Near the value, not always the nearest double: for a first guess only.
  explicit constexpr operator double() const {
    return static_cast<double>(high_) * 0x1p64 + static_cast<double>(low_);
  }

  friend constexpr PortableU128 operator+(PortableU128 a, PortableU128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return FromHalves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr PortableU128 operator-(PortableU128 a, PortableU128 b) {
    return FromHalves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
  }
  friend constexpr PortableU128 operator*(PortableU128 a, PortableU128 b) {
    PortableU128 r = MultiplyWide(a.low_, b.low_);
    r.high_ += a.low_ * b.high_ + a.high_ * b.low_;
    return r;
  }
  friend constexpr PortableU128 operator/(PortableU128 a, PortableU128 b) {
    PortableU128 remainder;
    return Divide(a, b, remainder);
  }
  friend constexpr PortableU128 operator%(PortableU128 a, PortableU128 b) {
    PortableU128 remainder;
    (void)Divide(a, b, remainder);
    return remainder;
  }
  friend constexpr PortableU128 operator&(PortableU128 a, PortableU128 b) {
    return FromHalves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr PortableU128 operator|(PortableU128 a, PortableU128 b) {
    return FromHalves(a.high_ | b.high_, a.low_ | b.low_);
  }
  friend constexpr PortableU128 operator~(PortableU128 a) { return FromHalves(~a.high_, ~a.low_); }
  friend constexpr PortableU128 operator<<(PortableU128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return FromHalves(a.low_ << (shift - 64), 0);
    return FromHalves((a.high_ << shift) | (a.low_ >> (64 - shift)), a.low_ << shift);
  }
  friend constexpr PortableU128 operator>>(PortableU128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return FromHalves(0, a.high_ >> (shift - 64));
    return FromHalves(a.high_ >> shift, (a.low_ >> shift) | (a.high_ << (64 - shift)));
  }

  friend constexpr bool operator==(PortableU128 a, PortableU128 b) {
    return a.high_ == b.high_ && a.low_ == b.low_;
  }
  friend constexpr bool operator<(PortableU128 a, PortableU128 b) {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(PortableU128 a, PortableU128 b) { return b < a; }
  friend constexpr bool operator<=(PortableU128 a, PortableU128 b) { return !(b < a); }
  friend constexpr bool operator>=(PortableU128 a, PortableU128 b) { return !(a < b); }

  constexpr PortableU128& operator+=(PortableU128 b) { return *this = *this + b; }
  constexpr PortableU128& operator-=(PortableU128 b) { return *this = *this - b; }
  constexpr PortableU128& operator|=(PortableU128 b) { return *this = *this | b; }
  constexpr PortableU128& operator<<=(int shift) { return *this = *this << shift; }
  constexpr PortableU128& operator>>=(int shift) { return *this = *this >> shift; }
  constexpr PortableU128& operator++() { return *this = *this + 1; }
  constexpr PortableU128& operator--() { return *this = *this - 1; }

  // The full product of two 64-bit integers, from four 32-bit products.
  static constexpr PortableU128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t Half = 0xFFFFFFFFu;
    const std::uint64_t a0 = a & Half, a1 = a >> 32, b0 = b & Half, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & Half) + (p10 & Half);
    return FromHalves(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                      (middle << 32) | (p00 & Half));
  }

 private:
  // (high 2^64 + low) / divisor for high < divisor: the quotient fits 64
  // bits.  Long division in 32-bit digits with a normalised divisor, each
  // digit estimated from the top digits and mended at most twice.
  static constexpr std::uint64_t DivideWord(std::uint64_t high, std::uint64_t low,
                                            std::uint64_t divisor, std::uint64_t& remainder) {
    constexpr std::uint64_t Base = std::uint64_t{1} << 32;
    const int s = std::countl_zero(divisor);
    divisor <<= s;
    const std::uint64_t d1 = divisor >> 32, d0 = divisor & (Base - 1);
    const std::uint64_t top = s == 0 ? high : (high << s) | (low >> (64 - s));
    const std::uint64_t rest = low << s;
    const std::uint64_t n1 = rest >> 32, n0 = rest & (Base - 1);
    auto digit = [&](std::uint64_t part, std::uint64_t next) {
      std::uint64_t q = part / d1, r = part - q * d1;
      while (q >= Base || q * d0 > ((r << 32) | next)) {
        --q;
        r += d1;
        if (r >= Base) break;
      }
      return q;
    };
    const std::uint64_t q1 = digit(top, n1);
    const std::uint64_t middle = ((top << 32) | n1) - q1 * divisor;  // below the divisor
    const std::uint64_t q0 = digit(middle, n0);
    remainder = (((middle << 32) | n0) - q0 * divisor) >> s;
    return (q1 << 32) | q0;
  }

  static constexpr PortableU128 Divide(PortableU128 a, PortableU128 b, PortableU128& remainder) {
    if (b.high_ == 0) {  // the only case in use: a divisor of 64 bits
      std::uint64_t r = 0;
      const std::uint64_t high = a.high_ / b.low_;
      const std::uint64_t low = DivideWord(a.high_ % b.low_, a.low_, b.low_, r);
      remainder = r;
      return FromHalves(high, low);
    }
    // A wider divisor: a quotient below 2^64, bit by bit.
    PortableU128 q, r;
    for (int i = 127; i >= 0; --i) {
      r = (r << 1) | ((a >> i) & 1);
      if (r >= b) {
        r -= b;
        q = q | (PortableU128(1) << i);
      }
    }
    remainder = r;
    return q;
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

// The signed 128-bit integer in two's complement over the same bits.
class PortableI128 {
 public:
  constexpr PortableI128() = default;
  template <std::integral T>
  constexpr PortableI128(T v) : bits_(v) {}  // NOLINT(google-explicit-constructor)
  explicit constexpr PortableI128(PortableU128 bits) : bits_(bits) {}
  explicit constexpr operator PortableU128() const { return bits_; }
  template <std::integral T>
  requires(!std::same_as<T, bool>) explicit constexpr operator T() const {
    return static_cast<T>(bits_);
  }

  friend constexpr PortableI128 operator+(PortableI128 a, PortableI128 b) {
    return PortableI128(a.bits_ + b.bits_);
  }
  friend constexpr PortableI128 operator-(PortableI128 a, PortableI128 b) {
    return PortableI128(a.bits_ - b.bits_);
  }
  friend constexpr bool operator==(PortableI128 a, PortableI128 b) { return a.bits_ == b.bits_; }
  // The sign bit turned over: two's complement order becomes unsigned order.
  friend constexpr bool operator<(PortableI128 a, PortableI128 b) {
    return a.Biased() < b.Biased();
  }
  friend constexpr bool operator>(PortableI128 a, PortableI128 b) { return b < a; }
  friend constexpr bool operator<=(PortableI128 a, PortableI128 b) { return !(b < a); }
  friend constexpr bool operator>=(PortableI128 a, PortableI128 b) { return !(a < b); }

 private:
  constexpr PortableU128 Biased() const {
    return PortableU128::FromHalves(bits_.high() ^ (std::uint64_t{1} << 63), bits_.low());
  }

  PortableU128 bits_;
};

}  // namespace rezirevi
