// Unsigned fixed-point numbers of N 64-bit limbs, lowest limb first, for the
// exponential's slow path: exact integer arithmetic, no allocation.
#pragma once

#include <rezirevi/variant.h>

#include <cstdint>

#include <rezirevi/int128.h>

namespace rezirevi::inline REZIREVI_VARIANT {

template <int N>
struct Wide {
  std::uint64_t limb[N];
};

template <int N>
constexpr Wide<N> WideFrom(U128 v) {
  Wide<N> w{};
  w.limb[0] = static_cast<std::uint64_t>(v);
  if constexpr (N > 1) w.limb[1] = static_cast<std::uint64_t>(v >> 64);
  return w;
}

template <int N>
constexpr bool WideLess(const Wide<N>& a, const Wide<N>& b) {
  for (int i = N - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  return false;
}

template <int N>
constexpr bool WideIsZero(const Wide<N>& a) {
  for (int i = 0; i < N; ++i)
    if (a.limb[i] != 0) return false;
  return true;
}

// a + b; the caller keeps the sum below 2^(64 N).
template <int N>
constexpr Wide<N> WideAdd(const Wide<N>& a, const Wide<N>& b) {
  Wide<N> r{};
  U128 carry = 0;
  for (int i = 0; i < N; ++i) {
    carry += static_cast<U128>(a.limb[i]) + b.limb[i];
    r.limb[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  return r;
}

// a - b for a >= b.
template <int N>
constexpr Wide<N> WideSubtract(const Wide<N>& a, const Wide<N>& b) {
  Wide<N> r{};
  std::uint64_t borrow = 0;
  for (int i = 0; i < N; ++i) {
    const std::uint64_t d = a.limb[i] - b.limb[i];
    const std::uint64_t next = (a.limb[i] < b.limb[i] || d < borrow) ? 1 : 0;
    r.limb[i] = d - borrow;
    borrow = next;
  }
  return r;
}

// a n; the caller keeps the product below 2^(64 N).
template <int N>
constexpr Wide<N> WideMultiplySmall(const Wide<N>& a, std::uint64_t n) {
  Wide<N> r{};
  U128 carry = 0;
  for (int i = 0; i < N; ++i) {
    carry += static_cast<U128>(a.limb[i]) * n;
    r.limb[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  return r;
}

// a 2^shift, bits above the top lost, or a / 2^-shift truncated.
template <int N>
constexpr Wide<N> WideShift(const Wide<N>& a, int shift) {
  Wide<N> r{};
  if (shift >= 0) {
    const int limbs = shift / 64, bits = shift % 64;
    for (int i = N - 1; i >= limbs; --i) {
      std::uint64_t v = a.limb[i - limbs] << bits;
      if (bits != 0 && i - limbs - 1 >= 0) v |= a.limb[i - limbs - 1] >> (64 - bits);
      r.limb[i] = v;
    }
  } else {
    const int limbs = -shift / 64, bits = -shift % 64;
    for (int i = 0; i + limbs < N; ++i) {
      std::uint64_t v = a.limb[i + limbs] >> bits;
      if (bits != 0 && i + limbs + 1 < N) v |= a.limb[i + limbs + 1] << (64 - bits);
      r.limb[i] = v;
    }
  }
  return r;
}

// (a b) / 2^fraction truncated, for fixed-point numbers with that many
// fraction bits; the caller keeps the result below 2^(64 N).
template <int N>
constexpr Wide<N> WideMultiply(const Wide<N>& a, const Wide<N>& b, int fraction) {
  std::uint64_t p[2 * N] = {};
  for (int i = 0; i < N; ++i) {
    U128 carry = 0;
    for (int j = 0; j < N; ++j) {
      carry += static_cast<U128>(a.limb[i]) * b.limb[j] + p[i + j];
      p[i + j] = static_cast<std::uint64_t>(carry);
      carry >>= 64;
    }
    p[i + N] = static_cast<std::uint64_t>(carry);
  }
  Wide<N> r{};
  const int limbs = fraction / 64, bits = fraction % 64;
  for (int i = 0; i < N; ++i) {
    std::uint64_t v = p[i + limbs] >> bits;
    if (bits != 0) v |= p[i + limbs + 1] << (64 - bits);
    r.limb[i] = v;
  }
  return r;
}

// The index of the top set bit; -1 for zero.
template <int N>
constexpr int WideTopBit(const Wide<N>& a) {
  for (int i = N - 1; i >= 0; --i)
    if (a.limb[i] != 0) return 64 * i + 63 - __builtin_clzll(a.limb[i]);
  return -1;
}

// Bits from, from + 1, ... of a, as many as fit 128 bits (none above the top).
template <int N>
constexpr U128 WideBitsFrom(const Wide<N>& a, int from) {
  const Wide<N> s = WideShift(a, -from);
  U128 v = s.limb[0];
  if constexpr (N > 1) v |= static_cast<U128>(s.limb[1]) << 64;
  return v;
}

// 2^k, or 0 for k outside [0, 64 N).
template <int N>
constexpr Wide<N> WidePowerOfTwo(int k) {
  Wide<N> r{};
  if (k >= 0 && k < 64 * N) r.limb[k / 64] = std::uint64_t{1} << (k % 64);
  return r;
}

}  // namespace rezirevi
