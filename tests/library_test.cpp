// The library on its own, without the programs' run-time: on either
// implementation of Extended nothing ends the process, the masked results
// and the sticky flags are those of the x87, and a singular matrix is told
// to the caller.
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <rezirevi/rezirevi.h>

using namespace rezirevi;

namespace {

constexpr unsigned Faults =
    extended_flags::invalid | extended_flags::divide_by_zero | extended_flags::overflow;

// Values the compiler cannot fold, so that each operation runs.
template <class T>
T Opaque(T x) {
  asm volatile("" : "+m"(x));
  return x;
}

TEST(WithoutRuntime, TheModeIsTheOneTheLibraryNeeds) { EXPECT_TRUE(ExtendedModeIsSound()); }

// Each fault gives the x87's masked result and raises its flag, and only
// its own; ClearExtendedFlags clears them all.
TEST(WithoutRuntime, FaultsGiveMaskedResultsAndStickyFlags) {
  struct Case {
    const char* what;
    double (*run)();
    double expected;  // NaN: any NaN
    unsigned flag;
  } const cases[] = {
      {"a store too large for a double",
       [] { return RoundToDouble(Opaque(ExtendedConstant(1, 13000))); },
       std::numeric_limits<double>::infinity(), extended_flags::overflow},
      {"a product too large for the format",
       [] {
         return RoundToDouble(ExtendedConstant(1, -13000) / Opaque(ExtendedConstant(1, -13000)) *
                              Opaque(ExtendedConstant(1, 16000)) * ExtendedConstant(1, 16000));
       },
       std::numeric_limits<double>::infinity(), extended_flags::overflow},
      {"an exponential too large",
       [] { return RoundToDouble(Exponential(Opaque(Extended{12000}))); },
       std::numeric_limits<double>::infinity(), extended_flags::overflow},
      {"a division by zero",
       [] { return RoundToDouble(Opaque(Extended{-1}) / Opaque(Extended{0})); },
       -std::numeric_limits<double>::infinity(), extended_flags::divide_by_zero},
      {"zero by zero", [] { return RoundToDouble(Opaque(Extended{0}) / Opaque(Extended{0})); },
       std::numeric_limits<double>::quiet_NaN(), extended_flags::invalid},
      {"the root of -1", [] { return RoundToDouble(SquareRoot(-Opaque(Extended{1}))); },
       std::numeric_limits<double>::quiet_NaN(), extended_flags::invalid},
  };
  for (const Case& c : cases) {
    ClearExtendedFlags();
    const double r = c.run();
    const unsigned flags = ExtendedFlags();
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(r)) << c.what << ": " << r;
    else
      EXPECT_EQ(r, c.expected) << c.what;
    EXPECT_EQ(flags & Faults, c.flag) << c.what;
    ClearExtendedFlags();
    EXPECT_EQ(ExtendedFlags(), 0u) << c.what;
  }
}

TEST(WithoutRuntime, InexactAndUnderflowAreRecordedToo) {
  ClearExtendedFlags();
  (void)Opaque(RoundToDouble(Opaque(Extended{1}) / Opaque(Extended{3})));
  EXPECT_EQ(ExtendedFlags(), extended_flags::inexact);
  ClearExtendedFlags();
  (void)Opaque(RoundToDouble(Opaque(Extended{1}) / Opaque(Extended{2})));
  EXPECT_EQ(ExtendedFlags(), 0u);
  ClearExtendedFlags();
  // 3 2^-16446 is no extended value: it rounds onto the denormal grid.
  (void)Opaque(Opaque(ExtendedConstant(3, -16380)) * Opaque(ExtendedConstant(1, -66)));
  EXPECT_EQ(ExtendedFlags(), extended_flags::inexact | extended_flags::underflow);
  ClearExtendedFlags();
}

// The stored sum, difference and product of two doubles are the extended
// operation stored, bits and flags, also where the software cannot decide
// them from the double operation: a first rounding onto a midpoint,
// subnormals, infinities, NaNs, an overflow.
TEST(WithoutRuntime, StoredOperationsOnDoublesAreTheExtendedOnes) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double max = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Pair {
    double a, b;
  } const pairs[] = {
      {1, 0x1p-53 + 0x1p-105},     // rounds onto the midpoint at 64 bits
      {1, -(0x1p-54 + 0x1p-106)},  // likewise, below a power of two
      {1 + 0x1p-52, 1 + 0x1p-11},  // a product onto a midpoint
      {0x1.8p-1022, -0x1p-1022},   // a subnormal result
      {tiny, 0.5},
      {max, max},
      {inf, -inf},
      {nan, 1},
      {-0.0, 0.0},
      {1.5, 1.25},  // decided
  };
  struct Operation {
    const char* name;
    void (*stored)(double&, double, double);
    Extended (*formed)(double, double);
  } const operations[] = {
      {"sum", StoreRoundedSum, [](double a, double b) { return ToExtended(a) + b; }},
      {"difference", StoreRoundedDifference, [](double a, double b) { return ToExtended(a) - b; }},
      {"product", StoreRoundedProduct, [](double a, double b) { return ToExtended(a) * b; }},
  };
  for (const Operation& op : operations) {
    for (const Pair& p : pairs) {
      double stored = 0, expected = 0;
      ClearExtendedFlags();
      op.stored(stored, Opaque(p.a), Opaque(p.b));
      const unsigned stored_flags = ExtendedFlags();
      ClearExtendedFlags();
      StoreRounded(expected, op.formed(Opaque(p.a), Opaque(p.b)));
      const unsigned expected_flags = ExtendedFlags();
      ClearExtendedFlags();
      EXPECT_EQ(std::bit_cast<std::uint64_t>(stored), std::bit_cast<std::uint64_t>(expected))
          << op.name << std::hexfloat << "(" << p.a << ", " << p.b << "): " << stored << " vs "
          << expected;
      EXPECT_EQ(stored_flags, expected_flags)
          << op.name << std::hexfloat << "(" << p.a << ", " << p.b << ")";
    }
  }
}

Matrix3 Rows(double a, double b, double c, double d, double e, double f, double g, double h,
             double i) {
  return Matrix3{{{a, b, c}, {d, e, f}, {g, h, i}}};
}

// What the fault policy was told, when a test installs a recording one.
std::vector<FaultReport> reports;
void Record(const FaultReport& r) { reports.push_back(r); }

TEST(WithoutRuntime, ASingularMatrixIsToldToTheCaller) {
  const Matrix3 singular = Rows(1, 2, 3, 1, 2, 3, 7, 8, 10);
  EXPECT_FALSE(CheckedInverse(singular).has_value());
  EXPECT_FALSE(CheckedInverse(Rows(0, 0, 0, 0, 1, 0, 0, 0, 1)).has_value());

  // The plain form returns too: the policy is told, and with none (or one
  // that returns) the division by zero gives the masked results.
  reports.clear();
  SetFaultHandler(Record);
  ClearExtendedFlags();
  const Matrix3 r = InvertMatrix(singular);
  const unsigned flags = ExtendedFlags();
  SetFaultHandler(nullptr);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].fault, Fault::singular_matrix);
  EXPECT_NE(flags & (extended_flags::divide_by_zero | extended_flags::invalid), 0u);
  EXPECT_TRUE(std::isinf(r.m[0][0]) || std::isnan(r.m[0][0]));
  ClearExtendedFlags();

  // A regular matrix, negative determinant included: the same inverse bit
  // for bit from both forms, and nothing told.
  reports.clear();
  SetFaultHandler(Record);
  const Matrix3 m = Rows(1, 2, 3, 4, 5, 6, 7, 8, 10);
  const std::optional<Matrix3> checked = CheckedInverse(m);
  const Matrix3 plain = InvertMatrix(m);
  SetFaultHandler(nullptr);
  EXPECT_TRUE(reports.empty());
  ASSERT_TRUE(checked.has_value());
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(checked->m[i][j], plain.m[i][j]);
  EXPECT_EQ(plain.m[1][1], 3.6666666666666665);
}

// The software Extended tells the policy of every trapped fault, also of
// one whose flag is sticky already; a flag that is not trapped is
// recorded once and told never.  (Without the programs' run-time the x87
// traps nothing.)
TEST(WithoutRuntime, EveryTrappedFaultIsToldAgain) {
#if REZIREVI_SOFT_EXTENDED
  reports.clear();
  SetFaultHandler(Record);
  ClearExtendedFlags();
  for (int i = 0; i < 3; ++i) {
    (void)Opaque(Opaque(Extended{1}) / Opaque(Extended{3}));
    (void)Opaque(Opaque(Extended{1}) / Opaque(Extended{0}));
  }
  SetFaultHandler(nullptr);
  ASSERT_EQ(reports.size(), 3u);
  for (const FaultReport& r : reports) EXPECT_EQ(r.fault, Fault::division_by_zero);
  EXPECT_EQ(ExtendedFlags(), extended_flags::divide_by_zero | extended_flags::inexact);
  ClearExtendedFlags();
#else
  GTEST_SKIP() << "the x87 traps nothing without the programs' run-time";
#endif
}

// Memory refused: false, and the array as it was.
TEST(WithoutRuntime, RefusedMemoryLeavesTheArrayAsItWas) {
  ASSERT_TRUE(ResizeVertices(3));
  Vertices[2] = MakeVector(1, 2, 3);
  EXPECT_FALSE(ResizeVertices(SIZE_MAX));
  EXPECT_EQ(Vertices.count, 3u);
  EXPECT_EQ(Vertices[2].z, 3);
  ReleaseVertices();
}

}  // namespace
