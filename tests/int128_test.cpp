// The 128-bit integers of two 64-bit halves against the compiler's own, for
// every operation the library uses, on operands that reach the carries, the
// borrows and the mended quotient digits.
#include <gtest/gtest.h>
#include <cstdint>

#include <rezirevi/portable_int128.h>
#include "xorshift.h"

using namespace rezirevi;

namespace {

#if defined(__SIZEOF_INT128__)

// Runs each operation twice, on the compiler's own 128-bit integers and on PortableU128 or
// PortableI128, and demands the same bits. Operands supplies the values, Portable splits a native
// one into halves, and Same brings the native result over before comparing. Each test starts its
// own Operands from one fixed state, so a failing index comes back on the next run.
__extension__ typedef unsigned __int128 Native;
__extension__ typedef __int128 NativeSigned;

// High half first: 2^64 + 5 becomes the halves 1 and 5.
PortableU128 Portable(Native v) {
  return PortableU128::FromHalves(static_cast<std::uint64_t>(v >> 64),
                                  static_cast<std::uint64_t>(v));
}

// Rests on PortableU128's own ==, which the arithmetic test also holds against the native one.
bool Same(PortableU128 p, Native n) { return p == Portable(n); }

class Operands {
 public:
  std::uint64_t Next() { return testing_support::XorShift(state_); }

  // Any length from 0 to 128 bits; runs of ones and zeros, lone bits, and
  // halves at their ends, where a carry or a borrow crosses between them.
  Native Value() {
    const Native r = (static_cast<Native>(Next()) << 64) | Next();
    switch (Next() % 6) {
      case 0:
        return static_cast<Native>(1) << (Next() % 128);
      case 1:
        return ~static_cast<Native>(0) << (Next() % 128);
      case 2:
        // With a low half of all ones, adding 1 must carry into the high half; with a low half of
        // 0, subtracting 1 must borrow from it.
        return (static_cast<Native>(Next()) << 64) | (Next() % 2 ? ~std::uint64_t{0} : 0);
      case 3:
        return r >> (Next() % 128);
      case 4:
        return (static_cast<Native>(1) << 64) - (Next() % 4);
      default:
        return r;
    }
  }

  // A 64-bit divisor whose top 32-bit digit is small after normalising, so
  // that the quotient digit's estimate needs mending, or any other.
  std::uint64_t Divisor() {
    // One draw in three sets bit 63 and leaves only bits 32 and 33 free above the low digit, so
    // the top digit lies between 0x80000000 and 0x80000003.
    std::uint64_t d = Next() % 3 == 0
                          ? (std::uint64_t{1} << 63) | (Next() & 0xFFFFFFFFu) | (Next() % 4 << 32)
                          : Next();
    // The shift gives normalising something to undo. It can also leave 0, which is replaced by 1
    // because the native division by zero is undefined.
    d >>= Next() % 64;
    return d != 0 ? d : 1;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

constexpr int Count = 200000;

TEST(PortableInt128, ArithmeticAgreesWithTheCompilers) {
  Operands gen;
  for (int i = 0; i < Count; ++i) {
    const Native a = gen.Value(), b = gen.Value();
    const PortableU128 pa = Portable(a), pb = Portable(b);
    // Both sides are unsigned and wrap modulo 2^128, so no operands need to be excluded here.
    ASSERT_TRUE(Same(pa + pb, a + b)) << i;
    ASSERT_TRUE(Same(pa - pb, a - b)) << i;
    ASSERT_TRUE(Same(pa * pb, a * b)) << i;
    ASSERT_TRUE(Same(pa & pb, a & b)) << i;
    ASSERT_TRUE(Same(pa | pb, a | b)) << i;
    ASSERT_TRUE(Same(~pa, ~a)) << i;
    ASSERT_EQ(pa == pb, a == b);
    ASSERT_EQ(pa < pb, a < b) << i;
    ASSERT_EQ(pa > pb, a > b) << i;
    ASSERT_EQ(pa <= pb, a <= b) << i;
    ASSERT_EQ(pa >= pb, a >= b) << i;
    ASSERT_EQ(pa < pa, false);
    ASSERT_EQ(static_cast<bool>(pa), a != 0);
    ASSERT_EQ(static_cast<std::uint64_t>(pa), static_cast<std::uint64_t>(a));
    // At most 127, since a native shift by 128 or more is undefined.
    const int shift = static_cast<int>(gen.Next() % 128);
    ASSERT_TRUE(Same(pa << shift, a << shift)) << shift;
    ASSERT_TRUE(Same(pa >> shift, a >> shift)) << shift;
    const std::uint64_t x = gen.Next() >> (gen.Next() % 64), y = gen.Next();
    ASSERT_TRUE(Same(PortableU128::MultiplyWide(x, y), static_cast<Native>(x) * y))
        << x << " " << y;
    // From here each result feeds the next step, so a compound operator must store its result as
    // well as return it.
    PortableU128 p = pa;
    Native n = a;
    ASSERT_TRUE(Same(++p, ++n));
    ASSERT_TRUE(Same(--p, --n));
    ASSERT_TRUE(Same(p += pb, n += b));
    ASSERT_TRUE(Same(p -= pb, n -= b));
    ASSERT_TRUE(Same(p |= pb, n |= b));
    ASSERT_TRUE(Same(p <<= shift, n <<= shift));
    ASSERT_TRUE(Same(p >>= shift, n >>= shift));
  }
}

TEST(PortableInt128, DivisionAgreesWithTheCompilers) {
  Operands gen;
  for (int i = 0; i < Count; ++i) {
    const Native a = gen.Value();
    const std::uint64_t d = gen.Divisor();
    ASSERT_TRUE(Same(Portable(a) / d, a / d)) << i;
    ASSERT_TRUE(Same(Portable(a) % d, a % d)) << i;
    // The software Extended's case: a quotient of 64 bits, high below d.
    const Native narrow = (static_cast<Native>(gen.Next() % d) << 64) | gen.Next();
    // With the high half h < d, the value is below (h + 1) 2^64, at most d 2^64, so the quotient
    // stays under 2^64.
    ASSERT_TRUE(Same(Portable(narrow) / d, narrow / d)) << i;
    ASSERT_TRUE(Same(Portable(narrow) % d, narrow % d)) << i;
    // Setting the lowest bit rules out a zero divisor; unlike d, this one may fill both halves.
    const Native wide = gen.Value() | 1;
    ASSERT_TRUE(Same(Portable(a) / Portable(wide), a / wide)) << i;
    ASSERT_TRUE(Same(Portable(a) % Portable(wide), a % wide)) << i;
  }
}

TEST(PortableInt128, ConversionsAgreeWithTheCompilers) {
  Operands gen;
  for (int i = 0; i < Count; ++i) {
    const auto v = static_cast<std::int64_t>(gen.Next());
    ASSERT_TRUE(Same(PortableU128(v), static_cast<Native>(v))) << v;  // sign-extended
    ASSERT_TRUE(Same(PortableU128(static_cast<std::uint64_t>(v)),
                     static_cast<Native>(static_cast<std::uint64_t>(v))));
    ASSERT_TRUE(Same(PortableU128(static_cast<int>(v)), static_cast<Native>(static_cast<int>(v))));
    const Native a = gen.Value();
    const double near = static_cast<double>(Portable(a)), exact = static_cast<double>(a);
    // The conversion need not round exactly: the bound is at least one but less than two units in
    // the last place of exact. For a = 0 the bound is 0, so the result must be 0.
    ASSERT_LE(near > exact ? near - exact : exact - near, exact * 0x1p-52) << i;
  }
}

TEST(PortableInt128, SignedOrderAndDifferenceAgreeWithTheCompilers) {
  Operands gen;
  for (int i = 0; i < Count; ++i) {
    const auto a = static_cast<NativeSigned>(gen.Value()),
               b = static_cast<NativeSigned>(gen.Value());
    const PortableI128 pa(Portable(static_cast<Native>(a))), pb(Portable(static_cast<Native>(b)));
    // The expected value is formed in unsigned arithmetic because signed overflow is undefined:
    // for 2^127 - 1 minus -1 it wraps to 2^127.
    ASSERT_TRUE(
        Same(static_cast<PortableU128>(pa - pb), static_cast<Native>(a) - static_cast<Native>(b)));
    ASSERT_TRUE(
        Same(static_cast<PortableU128>(pa + pb), static_cast<Native>(a) + static_cast<Native>(b)));
    ASSERT_EQ(pa < pb, a < b) << i;
    ASSERT_EQ(pa >= pb, a >= b) << i;
    ASSERT_EQ(pa < 0, a < 0) << i;
    ASSERT_EQ(pa != 0, a != 0) << i;
    ASSERT_EQ(static_cast<std::int64_t>(pa), static_cast<std::int64_t>(a));
  }
}

#else

// Keeps the suite visible as skipped, not silently absent, where __SIZEOF_INT128__ is undefined.
TEST(PortableInt128, AgreesWithTheCompilers) {
  GTEST_SKIP() << "this compiler has no 128-bit integers to compare with; the software "
                  "Extended's and the exponential's reference vectors check them here";
}

#endif

}  // namespace
