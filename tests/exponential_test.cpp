// The extended exponential against MPFR's, correctly rounded into the x87
// format: every result, both evaluations within their stated error bounds,
// the hard cases nearest a midpoint, and the ends of the range.
#include <gtest/gtest.h>
#include <mpfr.h>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <rezirevi/exponential.h>
#include <rezirevi/exponential_paths.h>
#include <rezirevi/pi.h>
#include "long_double.h"
#include "mpfr_real.h"
#include "reference_geometry.h"
#include "uniform.h"

using namespace rezirevi;
using testing_support::FromLongDouble;
using testing_support::ToLongDouble;
using testing_support::Uniform;

namespace {

constexpr int Divisor = SWEEP_DIVISOR;

long double Exp(long double x) { return ToLongDouble(Exponential(FromLongDouble(x))); }

// e^x correctly rounded into the format, denormals and overflow included.
long double ReferenceExp(long double x) {
  const oracle::Real r = reference::Exponential(oracle::Real::FromBits(BitsOf(FromLongDouble(x))));
  return ToLongDouble(FromBits(r.Bits()));
}

bool SameBits(long double a, long double b) {
  const ExtendedBits x = BitsOf(FromLongDouble(a)), y = BitsOf(FromLongDouble(b));
  return x.significand == y.significand && x.sign_exponent == y.sign_exponent;
}

struct Sweep {
  long double low, high;
  int count;
};

template <class Check>
void ForEachArgument(const Sweep* sweeps, int n, std::uint64_t seed, Check check) {
  std::uint64_t state = seed;
  for (int s = 0; s < n; ++s) {
    const long double middle = (sweeps[s].low + sweeps[s].high) / 2;
    const long double half = (sweeps[s].high - sweeps[s].low) / 2;
    for (int i = 0; i < sweeps[s].count / Divisor; ++i) check(middle + Uniform(state, half));
  }
}

void ExpectCorrectlyRounded(const Sweep* sweeps, int n, std::uint64_t seed) {
  int wrong = 0;
  ForEachArgument(sweeps, n, seed, [&](long double x) {
    const long double mine = Exp(x), right = ReferenceExp(x);
    if (!SameBits(mine, right) && ++wrong <= 10)
      ADD_FAILURE() << std::hexfloat << "e^" << x << " = " << mine << ", correctly rounded "
                    << right;
  });
  EXPECT_EQ(wrong, 0);
}

// Every sweep stays inside the range where the result is finite: on the
// software Extended an overflow ends the process, as the hardware's trap
// does in the programs.
TEST(Exponential, CorrectlyRoundedOverTheWholeRange) {
  const Sweep sweeps[] = {{-11000, 11000, 400000}, {11350, 11356.5L, 20000}};
  ExpectCorrectlyRounded(sweeps, 2, 20261222);
}

TEST(Exponential, CorrectlyRoundedWhereTheProgramsUseIt) {
  const Sweep sweeps[] = {{-100, 0, 600000}, {-1, 1, 100000}, {-0x1p-20L, 0x1p-20L, 50000}};
  ExpectCorrectlyRounded(sweeps, 3, 77);
  // e^-x for x = q / alpha^2 with q on a grid of doubles.
  int wrong = 0;
  for (int i = 0; i <= 100000 / Divisor; ++i) {
    const long double x = -static_cast<double>(i) * 0.0009765625;
    if (!SameBits(Exp(x), ReferenceExp(x))) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// Below the normal range the result is rounded once onto the denormal grid.
TEST(Exponential, CorrectlyRoundedForDenormalResults) {
  const Sweep sweeps[] = {{-11400, -11355, 200000}, {-11355.2L, -11354.9L, 50000}};
  ExpectCorrectlyRounded(sweeps, 2, 31);
}

// The exact e^x at 700 bits, times 2^(fraction - binary): in the units of an
// approximation's product.
void ScaledExact(long double x, const ExponentialApproximation& a, mpfr_t out) {
  const oracle::Real arg = oracle::Real::FromBits(BitsOf(FromLongDouble(x)));
  mpfr_exp(out, arg.get(), MPFR_RNDN);
  mpfr_mul_2si(out, out, a.fraction - a.binary, MPFR_RNDN);
}

void WideToMpfr(const Wide<8>& w, mpfr_t out) {
  mpfr_set_ui(out, 0, MPFR_RNDN);
  for (int i = 7; i >= 0; --i) {
    mpfr_mul_2ui(out, out, 64, MPFR_RNDN);
    mpfr_add_ui(out, out, w.limb[i], MPFR_RNDN);  // exact at 700 bits
  }
}

// |product - e^x| in units of the product's last bit, over the bound.
double ErrorOverBound(long double x, const ExponentialApproximation& a) {
  mpfr_t exact, product, bound;
  mpfr_inits2(700, exact, product, bound, static_cast<mpfr_ptr>(nullptr));
  ScaledExact(x, a, exact);
  WideToMpfr(a.product, product);
  WideToMpfr(a.bound, bound);
  mpfr_sub(product, product, exact, MPFR_RNDN);
  mpfr_abs(product, product, MPFR_RNDN);
  mpfr_div(product, product, bound, MPFR_RNDN);
  const double ratio = mpfr_get_d(product, MPFR_RNDU);
  mpfr_clears(exact, product, bound, static_cast<mpfr_ptr>(nullptr));
  return ratio;
}

// The bound that decides when the slow path is needed must hold: a fast
// path made less accurate without its bound being widened fails here,
// long before it misrounds one argument in 10^8.
TEST(Exponential, FastPathWithinItsErrorBound) {
  const Sweep sweeps[] = {{-11400, 11356, 100000}, {-1, 1, 100000}, {-0x1p-30L, 0x1p-30L, 10000}};
  double worst = 0;
  long double worst_x = 0;
  ForEachArgument(sweeps, 3, 5, [&](long double x) {
    const double ratio = ErrorOverBound(x, FastExponential(FromLongDouble(x)));
    if (ratio > worst) {
      worst = ratio;
      worst_x = x;
    }
  });
  EXPECT_LT(worst, 1) << std::hexfloat << "at " << worst_x;
  std::printf("fast path: largest error %.3f of its bound\n", worst);
}

TEST(Exponential, SlowPathWithinItsErrorBound) {
  const Sweep sweeps[] = {{-11400, 11356, 20000}, {-1, 1, 10000}};
  double worst = 0;
  ForEachArgument(sweeps, 2, 6, [&](long double x) {
    worst = std::fmax(worst, ErrorOverBound(x, SlowExponential(FromLongDouble(x))));
  });
  EXPECT_LT(worst, 1);
  std::printf("slow path: largest error %.3g of its bound\n", worst);
}

// Arguments whose exact e^x lies nearest a midpoint between two values of
// the format, in units of the result's spacing: none is decided by the
// fast path, so each takes the slow one.  The first is a known hard case;
// the others come from tests/tools/exponential_hard_cases.cpp, which puts
// the argument nearest ln M for midpoints M where the argument's spacing is
// much finer than the result's: near 0 and deep among the denormals.
struct HardCase {
  const char* name;
  long double x;
  long double expected;  // 0 where the reference alone decides
};

const HardCase HardCases[] = {
    {"known hard case", 0x9.4ce053acd3798c8p-10L, 0x8.12af712a63195b9p-3L},
    {"2^-64 above a midpoint by 2^-66 of the spacing", 0x1p-64L, 0},
    {"-2^-65 below 1", -0x1p-65L, 0},
    {"2^-63, 1.4e-20 from a midpoint", 0x2.fffffffffffffffcp-64L, 0},
    {"2^-60, 1.4e-20", 0x3.efffffffffffff84p-60L, 0},
    {"2^-56, 1.4e-20", 0x3.fefffffffffff804p-56L, 0},
    {"2^-52, 1.2e-19", 0x3.ffcfffffffff800cp-52L, 0},
    {"2^-48, 3.1e-19", 0x1.6c2cfffffffefcf8p-48L, 0},
    {"2^-44, 6.4e-18", 0x1.66964ffffff04dbap-44L, 0},
    {"2^-40, 2.8e-17", 0x1.653ec8ffff06bbeap-40L, 0},
    {"-2^-64, 4.7e-20", -0x1.8000000000000002p-64L, 0},
    {"-2^-60, 4.7e-20", -0x1.a800000000000016p-60L, 0},
    {"-2^-50, 4.7e-20", -0x6.05a800000001222p-52L, 0},
    {"-2^-44, 6.8e-18", -0x1.35b16800000bb52ep-44L, 0},
    {"-2^-40, 1.7e-16", -0x1.e191f48001c4f2e6p-40L, 0},
    {"a denormal result, 1.3e-17", -0x2.c8666611acdde79cp+12L, 0},
};

TEST(Exponential, HardCasesNearestAMidpoint) {
  for (const HardCase& c : HardCases) {
    const long double right = ReferenceExp(c.x);
    if (c.expected != 0) {
      EXPECT_TRUE(SameBits(right, c.expected)) << c.name;
    }
    EXPECT_TRUE(SameBits(Exp(c.x), right))
        << c.name << std::hexfloat << ": " << Exp(c.x) << " for " << right;
    const ExponentialApproximation fast = FastExponential(FromLongDouble(c.x));
    EXPECT_LT(ErrorOverBound(c.x, fast), 1) << c.name;
    EXPECT_LT(ErrorOverBound(c.x, SlowExponential(FromLongDouble(c.x))), 1) << c.name;
  }
}

// The last argument before a threshold and the first after it, each the
// argument next to ln of the threshold: the largest finite result, the
// least normal and the least denormal.
long double NextToLog(const char* value, int direction) {
  mpfr_t t;
  mpfr_init2(t, 200);
  mpfr_set_str(t, value, 0, MPFR_RNDN);
  oracle::Real x;
  mpfr_log(x.get(), t, direction < 0 ? MPFR_RNDD : MPFR_RNDU);
  mpfr_clear(t);
  return ToLongDouble(FromBits(x.Bits()));
}

TEST(Exponential, Thresholds) {
  // e^x is finite up to this argument and overflows above it: the one
  // below ln of the largest value plus half its spacing.
  const long double last_finite = NextToLog("0x1.ffffffffffffffffp16383", -1);
  EXPECT_TRUE(std::isfinite(Exp(last_finite)));
  EXPECT_TRUE(SameBits(Exp(last_finite), ReferenceExp(last_finite)));
#if !REZIREVI_SOFT_EXTENDED  // the test process masks the hardware's overflow
  EXPECT_EQ(Exp(std::nextafter(last_finite, INFINITY)), INFINITY);
#endif
  // Around the least normal, 2^-16382, and half the least denormal.
  for (const char* threshold : {"0x1p-16382", "0x1p-16446", "0x3p-16446"}) {
    for (int direction : {-1, 1}) {
      const long double x = NextToLog(threshold, direction);
      EXPECT_TRUE(SameBits(Exp(x), ReferenceExp(x))) << threshold << " " << direction;
    }
  }
  const long double below_half = NextToLog("0x1p-16446", -1);
  EXPECT_EQ(Exp(below_half), 0);
  EXPECT_EQ(Exp(std::nextafter(below_half, INFINITY)),
            std::numeric_limits<long double>::denorm_min());
}

TEST(Exponential, SpecialArguments) {
  EXPECT_EQ(Exp(0), 1);
  EXPECT_EQ(Exp(-0.0L), 1);
  EXPECT_EQ(Exp(0x1p-70L), 1);
  EXPECT_EQ(Exp(-0x1p-70L), 1);
  EXPECT_EQ(Exp(-0x1p-64L), 1 - 0x1p-64L);
  EXPECT_EQ(Exp(std::numeric_limits<long double>::denorm_min()), 1);
  EXPECT_EQ(Exp(-INFINITY), 0);
  EXPECT_EQ(Exp(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(Exp(NAN)));
  EXPECT_EQ(Exp(-11500), 0);
  EXPECT_EQ(Exp(-1e30L), 0);
}

TEST(Exponential, TheProgramsConstants) {
  // e^(-alpha^2 pi / 2) for alpha = 3.5, and pi and its root.
  const long double exponent = ToLongDouble(ToExtended(3.5) * 3.5 * -Pi / 2);
  EXPECT_TRUE(SameBits(Exp(exponent), ReferenceExp(exponent)));
  const oracle::Real pi = reference::Pi();
  EXPECT_TRUE(SameBits(ToLongDouble(Pi), ToLongDouble(FromBits(pi.Bits()))));
  EXPECT_TRUE(SameBits(ToLongDouble(SquareRoot(Pi)),
                       ToLongDouble(FromBits(oracle::SquareRoot(pi).Bits()))));
}

}  // namespace
