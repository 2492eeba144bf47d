// The extended exponential against a 113-bit reference, and pi.
#include <gtest/gtest.h>

#if REZIREVI_TEST_QUADMATH

#include <quadmath.h>
#include <cmath>
#include <cstdint>

#include <rezirevi/exponential.h>
#include <rezirevi/pi.h>
#include "exp_reference.h"
#include "long_double.h"

using namespace rezirevi;
using testing_support::FromLongDouble;
using testing_support::Reference;
using testing_support::ReferenceExp;
using testing_support::ToLongDouble;
using testing_support::Uniform;

namespace {

long double Exp(long double x) { return ToLongDouble(Exponential(FromLongDouble(x))); }

struct Sweep {
  long double low, high;
  int count;
};

struct Outcome {
  int tested = 0, undecided = 0, wrong = 0, libc_wrong = 0;
};

Outcome Check(long double x, Outcome& o) {
  const Reference r = ReferenceExp(x);
  if (!r.decided) {
    ++o.undecided;
    return o;
  }
  ++o.tested;
  const long double mine = Exp(x);
  if (mine != r.value) {
    ++o.wrong;
    if (o.wrong <= 10)
      ADD_FAILURE() << "e^" << static_cast<double>(x) << " (" << std::hexfloat << x
                    << ") = " << mine << ", correctly rounded " << r.value;
  }
  if (expl(x) != r.value) ++o.libc_wrong;
  return o;
}

TEST(Exponential, CorrectlyRoundedOnASweep) {
  const Sweep sweeps[] = {
      {-11000, 11000, 400000},      {-100, 0, 1000000},       {-1, 1, 100000},
      {-0x1p-20L, 0x1p-20L, 50000}, {11350, 11356.5L, 20000}, {-11355, -11000, 20000},
  };
  std::uint64_t state = 20261222;
  Outcome o;
  for (const auto& s : sweeps) {
    const long double middle = (s.low + s.high) / 2, half = (s.high - s.low) / 2;
    for (int i = 0; i < s.count; ++i) Check(middle + Uniform(state, half), o);
  }
  // Doubles in the programs' own use: e^-x for x = q / alpha^2.
  for (int i = 0; i <= 100000; ++i) Check(-static_cast<double>(i) * 0.0009765625, o);
  EXPECT_EQ(o.wrong, 0);
  EXPECT_LT(o.undecided, 10);
  RecordProperty("tested", o.tested);
  RecordProperty("libc_not_correctly_rounded", o.libc_wrong);
  std::printf("tested %d, undecided %d, C library expl not correctly rounded: %d\n", o.tested,
              o.undecided, o.libc_wrong);
}

TEST(Exponential, SpecialArguments) {
  EXPECT_EQ(Exp(0), 1);
  EXPECT_EQ(Exp(-0.0L), 1);
  EXPECT_EQ(Exp(0x1p-70L), 1);
  EXPECT_EQ(Exp(-0x1p-70L), 1);
  EXPECT_EQ(Exp(-0x1p-64L), 1 - 0x1p-64L);
  EXPECT_EQ(Exp(1), ReferenceExp(1).value);
  EXPECT_EQ(Exp(-INFINITY), 0);
  EXPECT_EQ(Exp(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(Exp(NAN)));
  // Below the normal range: the denormal grid, then zero.
  EXPECT_EQ(Exp(-11400), ReferenceExp(-11400).value);
  EXPECT_GT(Exp(-11390), 0);
  EXPECT_EQ(Exp(-11500), 0);
  EXPECT_EQ(Exp(-1e30L), 0);
}

TEST(Exponential, TheProgramsConstants) {
  // e^(-alpha^2 pi / 2) for alpha = 3.5, and pi itself.
  const long double exponent = ToLongDouble(ToExtended(3.5) * 3.5 * -Pi / 2);
  EXPECT_EQ(Exp(exponent), ReferenceExp(exponent).value);
  const __float128 pi = acosq(static_cast<__float128>(-1));
  EXPECT_EQ(ToLongDouble(Pi), static_cast<long double>(pi));
  EXPECT_EQ(ToLongDouble(SquareRoot(Pi)), static_cast<long double>(sqrtq(pi)));
}

}  // namespace

#else

TEST(Exponential, AgainstThe113BitReference) {
  GTEST_SKIP() << "needs long double in the x87 format and the 113-bit quad library to "
                  "compare with; the reference vectors of the x86-64 build check this machine "
                  "instead";
}

#endif
