// The software Extended held against the x87 unit, operation by operation:
// the same bits, and the same flags: invalid, division by zero, overflow,
// underflow and inexact.
#include <gtest/gtest.h>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include <rezirevi/soft_extended.h>
#include "extended_operations.h"
#include "hard_cases.h"
#include "long_double.h"

using namespace rezirevi;
using namespace testing_support;

namespace {

std::string Show(ExtendedBits b) {
  std::ostringstream s;
  s << std::hex << b.sign_exponent << ":" << b.significand << " (" << std::hexfloat << FromBitsLD(b)
    << ")";
  return s.str();
}

bool Same(ExtendedBits a, ExtendedBits b) {
  return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

// An operation three ways: the full one, and the operators' inline case
// with the right operand as bits and as a double read from its bits.
struct InlineCase {
  ExtendedBits (*full)(ExtendedBits, ExtendedBits, unsigned&);
  ExtendedBits (*fast)(ExtendedBits, ExtendedBits, unsigned&);
  ExtendedBits (*with_double)(ExtendedBits, double, unsigned&);
};

InlineCase CaseOf(Op op) {
  using B = ExtendedBits;
  switch (op) {
    case Op::add:
      return {SoftAdd, [](B a, B b, unsigned& f) { return soft_fast::Add(a, b, 0, f); },
              [](B a, double b, unsigned& f) { return soft_fast::AddDouble(a, b, 0, f); }};
    case Op::subtract:
      return {SoftSubtract,
              [](B a, B b, unsigned& f) { return soft_fast::Add(a, b, ExtendedSignBit, f); },
              [](B a, double b, unsigned& f) {
                return soft_fast::AddDouble(a, b, ExtendedSignBit, f);
              }};
    case Op::multiply:
      return {SoftMultiply, [](B a, B b, unsigned& f) { return soft_fast::Multiply(a, b, f); },
              [](B a, double b, unsigned& f) { return soft_fast::MultiplyDouble(a, b, f); }};
    case Op::divide:
    case Op::root:  // no inline case: not asked for
      break;
  }
  return {SoftDivide, [](B a, B b, unsigned& f) { return soft_fast::Divide(a, b, f); },
          [](B a, double b, unsigned& f) { return soft_fast::DivideDouble(a, b, f); }};
}

void ExpectFlaggedSame(const char* form, ExtendedBits full, unsigned flags, ExtendedBits fast,
                       unsigned fast_flags) {
  EXPECT_TRUE(Same(full, fast) && flags == fast_flags)
      << std::hex << form << ": full " << full.sign_exponent << ":" << full.significand << " flags "
      << flags << ", inline " << fast.sign_exponent << ":" << fast.significand << " flags "
      << fast_flags;
}

// The operators' inline cases against the full operation: the same bits
// and every flag, inexact and underflow included.  With a double on the
// right, b is taken to its nearest double first (any double, subnormals,
// infinities and NaNs among them) and the full operation gets it widened.
void ExpectInlineSame(Op op, ExtendedBits a, ExtendedBits b) {
  if (op == Op::root) return;
  const InlineCase c = CaseOf(op);
  unsigned flags = 0, fast_flags = 0;
  ExtendedBits full = c.full(a, b, flags);
  ExtendedBits fast = c.fast(a, b, fast_flags);
  ExpectFlaggedSame("on bits", full, flags, fast, fast_flags);

  unsigned ignored = 0;
  const double d = SoftToDouble(b, ignored);
  flags = fast_flags = 0;
  full = c.full(a, SoftFromDouble(d), flags);
  fast = c.with_double(a, d, fast_flags);
  ExpectFlaggedSame("with a double", full, flags, fast, fast_flags);
}

void CompareOperation(Op op, const char* name, int count, std::uint64_t seed) {
  HardCases gen(seed);
  int failures = 0;
  for (int i = 0; i < count && failures < 10; ++i) {
    const ExtendedBits a = gen.Value();
    const ExtendedBits b = gen.Partner(a);
    const Outcome hard = Hardware(op, a, b), soft = Software(op, a, b);
    ExpectInlineSame(op, a, b);
    if (!Same(hard.bits, soft.bits) || hard.flags != soft.flags) {
      ++failures;
      ADD_FAILURE() << name << "(" << Show(a) << ", " << Show(b) << "): hardware "
                    << Show(hard.bits) << " flags " << hard.flags << ", software "
                    << Show(soft.bits) << " flags " << soft.flags;
    }
  }
}

constexpr int Operands = 1'000'000;

TEST(SoftExtended, AddAgreesWithTheHardware) {
  SKIP_WITHOUT_X87();
  CompareOperation(Op::add, "add", Operands, 1);
}
TEST(SoftExtended, SubtractAgreesWithTheHardware) {
  SKIP_WITHOUT_X87();
  CompareOperation(Op::subtract, "subtract", Operands, 2);
}
TEST(SoftExtended, MultiplyAgreesWithTheHardware) {
  SKIP_WITHOUT_X87();
  CompareOperation(Op::multiply, "multiply", Operands, 3);
}
TEST(SoftExtended, DivideAgreesWithTheHardware) {
  SKIP_WITHOUT_X87();
  CompareOperation(Op::divide, "divide", Operands, 4);
}
TEST(SoftExtended, SquareRootAgreesWithTheHardware) {
  SKIP_WITHOUT_X87();
  CompareOperation(Op::root, "sqrt", Operands, 5);
}

// The store to a double: one rounding, onto the subnormal grid too, and
// overflow after rounding.
TEST(SoftExtended, ToDoubleAgreesWithTheHardware) {
  SKIP_WITHOUT_X87();
  HardCases gen(6);
  int failures = 0;
  for (int i = 0; i < 2 * Operands && failures < 10; ++i) {
    const ExtendedBits a = gen.Value();
    volatile long double x = FromBitsLD(a);
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double hard = x;
    const unsigned hard_flags = HardwareFlags();
    unsigned soft_flags_seen = 0, fast_flags = 0;
    const double soft = SoftToDouble(a, soft_flags_seen);
    const double fast = SoftRoundToDouble(a, fast_flags);  // the same with its inline case
    const double h = hard;
    if (std::bit_cast<std::uint64_t>(h) != std::bit_cast<std::uint64_t>(soft) ||
        std::bit_cast<std::uint64_t>(h) != std::bit_cast<std::uint64_t>(fast) ||
        hard_flags != (soft_flags_seen & ComparedFlags) ||
        hard_flags != (fast_flags & ComparedFlags)) {
      ++failures;
      ADD_FAILURE() << "to double " << Show(a) << ": hardware " << std::hexfloat << h << " flags "
                    << hard_flags << ", software " << soft << " flags " << soft_flags_seen;
    }
  }
}

// The store to a 64-bit integer, to nearest with ties to even.
TEST(SoftExtended, ToInt64AgreesWithTheHardware) {
  SKIP_WITHOUT_X87();
  HardCases gen(7);
  int failures = 0;
  for (int i = 0; i < Operands && failures < 10; ++i) {
    const ExtendedBits a = gen.IntegerRangeValue();
    volatile long double x = FromBitsLD(a);
    std::feclearexcept(FE_ALL_EXCEPT);
    const long long hard = std::llrint(x);
    const unsigned hard_flags = HardwareFlags();
    unsigned soft_flags_seen = 0;
    const std::int64_t soft = SoftToInt64(a, soft_flags_seen);
    unsigned inline_flags = 0;
    const std::int64_t inline_soft = soft_fast::ToInt64(a, inline_flags);
    EXPECT_TRUE(inline_soft == soft && inline_flags == soft_flags_seen) << "inline, " << Show(a);
    if (hard != soft || hard_flags != (soft_flags_seen & ComparedFlags)) {
      ++failures;
      ADD_FAILURE() << "to int64 " << Show(a) << ": hardware " << hard << " flags " << hard_flags
                    << ", software " << soft << " flags " << soft_flags_seen;
    }
  }
}

TEST(SoftExtended, ConversionsIntoTheFormatAreExact) {
  SKIP_WITHOUT_X87();
  HardCases gen(8);
  for (int i = 0; i < Operands; ++i) {
    const std::uint64_t r = gen.Next();
    double d;
    std::memcpy(&d, &r, 8);
    if (!std::isnan(d)) {
      ASSERT_TRUE(Same(SoftFromDouble(d), Bits(static_cast<long double>(d)))) << d;
    }
    const auto v = static_cast<std::int64_t>(r >> (gen.Next() % 64));
    ASSERT_TRUE(Same(SoftFromInt64(v), Bits(static_cast<long double>(v)))) << v;
    ASSERT_TRUE(Same(SoftFromInt64(-v), Bits(static_cast<long double>(-v)))) << -v;
    ASSERT_TRUE(Same(SoftFromUint64(r), Bits(static_cast<long double>(r)))) << r;
    ASSERT_TRUE(Same(soft_fast::FromInt64(v), SoftFromInt64(v))) << v;
    ASSERT_TRUE(Same(soft_fast::FromInt64(-v), SoftFromInt64(-v))) << -v;
    ASSERT_TRUE(Same(soft_fast::FromUint64(r), SoftFromUint64(r))) << r;
  }
  ASSERT_TRUE(Same(SoftFromInt64(INT64_MIN), Bits(static_cast<long double>(INT64_MIN))));
  ASSERT_TRUE(Same(soft_fast::FromInt64(INT64_MIN), SoftFromInt64(INT64_MIN)));
}

TEST(SoftExtended, ComparisonsAgreeWithTheHardware) {
  SKIP_WITHOUT_X87();
  HardCases gen(9);
  for (int i = 0; i < Operands; ++i) {
    const ExtendedBits a = gen.Value(), b = gen.Partner(a);
    const long double x = FromBitsLD(a), y = FromBitsLD(b);
    const int expected = std::isnan(x) || std::isnan(y) ? 2 : x < y ? -1 : x > y ? 1 : 0;
    ASSERT_EQ(SoftCompare(a, b), expected) << Show(a) << " vs " << Show(b);
    ASSERT_EQ(soft_fast::Compare(a, b), expected) << Show(a) << " vs " << Show(b);
  }
}

// Two doubles for the operations decided from a double operation.
struct DoublePair {
  double a, b;
};

// For the sum: b at a chosen place beside a's last bit, u (c + k 2^-j)
// with c a multiple of 1/64 up to 1/2 and k -1, 0 or 1, so that the sum
// falls on, near and far from the double grid's midpoints and from the
// bound of the decision; a with a random significand, a power of two, or
// all ones (a carry into the next binade).
DoublePair SumNearTheGrid(HardCases& gen) {
  const int exponent = static_cast<int>(gen.Next() % 2000) - 1000;
  std::uint64_t significand = (std::uint64_t{1} << 52) | (gen.Next() >> 12);
  if (gen.Next() % 4 == 0) significand = std::uint64_t{1} << 52;
  if (gen.Next() % 4 == 0) significand = (std::uint64_t{1} << 53) - 1;
  const double a = std::ldexp(static_cast<double>(significand), exponent - 52);
  const double u = std::ldexp(1.0, exponent - 52);
  const double c = static_cast<double>(gen.Next() % 33) / 64;
  const int j = 6 + static_cast<int>(gen.Next() % 100);
  const double k = static_cast<double>(static_cast<int>(gen.Next() % 3) - 1);
  const double b = u * (c + k * std::ldexp(1.0, -j));
  return {gen.Next() % 2 ? -a : a, gen.Next() % 2 ? -b : b};
}

// A double of about the given size: a random significand, often a short
// one (its product then fits 64 bits or fewer), or a power of two.
double OrdinaryDouble(HardCases& gen, int exponent) {
  std::uint64_t significand = (std::uint64_t{1} << 52) | (gen.Next() >> 12);
  if (gen.Next() % 4 == 0) significand &= ~std::uint64_t{0} << (gen.Next() % 53);
  if (gen.Next() % 8 == 0) significand = std::uint64_t{1} << 52;
  const double d = std::ldexp(static_cast<double>(significand), exponent - 52);
  return gen.Next() % 2 ? -d : d;
}

// An operation on two doubles decided from the double operation, and its
// full form: the extended operation and the store.
struct DoubleOperation {
  const char* name;
  bool (*decided)(double, double, double&, unsigned&);
  ExtendedBits (*full)(ExtendedBits, ExtendedBits, unsigned&);
  DoublePair (*near)(HardCases&);
  int ordinary_spread;  // how many binades apart ordinary operands lie
};

#if REZIREVI_X87_LONG_DOUBLE_IN_TESTS
long double HardwareOperation(const DoubleOperation& op, double a, double b) {
  volatile long double x = a, y = b;
  if (op.full == SoftSubtract) return x - y;
  return op.full == SoftAdd ? x + y : x * y;
}
#endif

// The programs' traps for doubles, on x86, where they have them: no step
// of a decided operation may overflow or be invalid.
void TrapAsThePrograms(bool on) {
#if defined(__x86_64__) || defined(__i386__)
  if (on) {
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  } else {
    fedisableexcept(FE_ALL_EXCEPT);
  }
#else
  (void)on;
#endif
}

// Where the operation decides, against the full operations (their flags
// joined) and, where long double is the x87's, the x87 itself: the same
// bits, inexact alone or no flag.  It must decide nearly every ordinary
// operation, or the programs lose its speed.
void CompareDecided(const DoubleOperation& op, std::uint64_t seed) {
  HardCases gen(seed);
  int failures = 0, ordinary = 0, ordinary_decided = 0;
  for (int i = 0; i < 3 * Operands && failures < 10; ++i) {
    DoublePair p;
    unsigned ignored = 0;
    switch (i % 3) {
      case 0:
        p = op.near(gen);
        break;
      case 1: {  // anything: subnormals, infinities, NaNs, near overflow
        const ExtendedBits a = gen.Value();
        p = {SoftToDouble(a, ignored), SoftToDouble(gen.Partner(a), ignored)};
        break;
      }
      default: {  // ordinary
        const int exponent = static_cast<int>(gen.Next() % 40) - 20;
        p = {OrdinaryDouble(gen, exponent),
             OrdinaryDouble(gen, exponent - static_cast<int>(gen.Next() % op.ordinary_spread))};
        break;
      }
    }
    double result = 0;
    unsigned flags = 0;
    TrapAsThePrograms(true);
    const bool decided = op.decided(p.a, p.b, result, flags);
    TrapAsThePrograms(false);
    if (i % 3 == 2) {
      ++ordinary;
      ordinary_decided += decided ? 1 : 0;
    }
    if (!decided) continue;
    unsigned full_flags = 0;
    const double full =
        SoftToDouble(op.full(SoftFromDouble(p.a), SoftFromDouble(p.b), full_flags), full_flags);
    bool same = std::bit_cast<std::uint64_t>(result) == std::bit_cast<std::uint64_t>(full) &&
                flags == full_flags;
#if REZIREVI_X87_LONG_DOUBLE_IN_TESTS
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double hard = HardwareOperation(op, p.a, p.b);
    const unsigned hard_flags = HardwareFlags();
    const double h = hard;
    same = same && std::bit_cast<std::uint64_t>(h) == std::bit_cast<std::uint64_t>(result) &&
           hard_flags == flags;
#endif
    if (!same) {
      ++failures;
      ADD_FAILURE() << op.name << std::hexfloat << "(" << p.a << ", " << p.b << "): decided "
                    << result << " flags " << flags << ", full " << full << " flags " << full_flags;
    }
  }
  if (std::numeric_limits<double>::is_iec559 && FLT_EVAL_METHOD == 0) {
    EXPECT_GT(ordinary_decided, ordinary - ordinary / 100) << op.name << ", of " << ordinary;
  }
}

TEST(SoftExtended, SumOfDoublesAgreesWithTheFullOperations) {
  CompareDecided({"sum", soft_fast::SumOfDoubles, SoftAdd, SumNearTheGrid, 60}, 10);
}

// The difference, formed as the sum with -b, against the full
// subtraction.
TEST(SoftExtended, DifferenceOfDoublesAgreesWithTheFullOperations) {
  CompareDecided({"difference", soft_fast::DifferenceOfDoubles, SoftSubtract, SumNearTheGrid, 60},
                 11);
}

// Products near the grid's midpoints come from random significands, about
// one in 2^11 within the bound's reach.
TEST(SoftExtended, ProductOfDoublesAgreesWithTheFullOperations) {
  CompareDecided(
      {"product", soft_fast::ProductOfDoubles, SoftMultiply,
       [](HardCases& gen) {
         const int exponent = static_cast<int>(gen.Next() % 920) - 460;
         return DoublePair{OrdinaryDouble(gen, exponent), OrdinaryDouble(gen, -exponent / 2)};
       },
       20},
      12);
}

// Named edge cases, each against the hardware.
TEST(SoftExtended, NamedEdgeCases) {
  SKIP_WITHOUT_X87();
#if REZIREVI_X87_LONG_DOUBLE_IN_TESTS  // constants of the x87 format
  const long double max = std::numeric_limits<long double>::max();
  const long double tiny = std::numeric_limits<long double>::denorm_min();
  const long double least = std::numeric_limits<long double>::min();
  const long double inf = std::numeric_limits<long double>::infinity();
  struct {
    const char* name;
    Op op;
    long double a, b;
  } const cases[] = {
      {"max + max overflows", Op::add, max, max},
      {"max * 2 overflows", Op::multiply, max, 2},
      {"1 / 0", Op::divide, 1, 0},
      {"-1 / +0", Op::divide, -1, 0},
      {"0 / 0", Op::divide, 0, 0},
      {"inf - inf", Op::subtract, inf, inf},
      {"inf * 0", Op::multiply, inf, 0},
      {"sqrt -1", Op::root, -1, 0},
      {"sqrt -0", Op::root, -0.0L, 0},
      {"x - x is +0", Op::subtract, 1.5L, 1.5L},
      {"-0 + -0", Op::add, -0.0L, -0.0L},
      {"-0 + +0", Op::add, -0.0L, 0.0L},
      {"least normal - denormal", Op::subtract, least, tiny},
      {"denormal / 2 (a tie to even)", Op::divide, 3 * tiny, 2},
      {"denormal * 0.5", Op::multiply, tiny, 0.5L},
      {"1 + 2^-64 (a tie to even)", Op::add, 1, 0x1p-64L},
      {"1 + 3 2^-64", Op::add, 1, 0x3p-64L},
      {"1 - 2^-65 rounds to 1", Op::subtract, 1, 0x1p-65L},
      {"2^64 - 1 carries", Op::add, 0x1.fffffffffffffffep0L, 0x1p-64L},
      {"1 / 3", Op::divide, 1, 3},
      {"sqrt 2", Op::root, 2, 0},
      {"sqrt of the least denormal", Op::root, tiny, 0},
      {"least * least underflows to 0", Op::multiply, least, least},
      // 0.5625 of the least denormal, with every dropped bit below the
      // half that decides: it rounds up to the least denormal, not to 0.
      {"0.5625 of the least denormal", Op::multiply, 3 * least, 0.1875L},
      // Tininess after rounding: just below the least normal, rounded up to
      // it at 64 bits, is no underflow; rounded up to it on the denormal
      // grid alone, it is one.
      {"rounds up to the least normal", Op::multiply, least * (1 - 0x1p-33L), 1 + 0x1p-33L},
      {"a tie up to the least normal", Op::multiply, least, 1 - 0x1p-64L},
  };
  for (const auto& c : cases) {
    const Outcome hard = Hardware(c.op, Bits(c.a), Bits(c.b));
    const Outcome soft = Software(c.op, Bits(c.a), Bits(c.b));
    ExpectInlineSame(c.op, Bits(c.a), Bits(c.b));
    EXPECT_TRUE(Same(hard.bits, soft.bits))
        << c.name << ": " << Show(hard.bits) << " vs " << Show(soft.bits);
    EXPECT_EQ(hard.flags, soft.flags) << c.name;
  }
  // Stores to a double at its ends.
  const long double to_double[] = {
      0x1p-1075L,                  // half the least subnormal: a tie to 0
      0x1.8p-1075L,                // above it: the least subnormal
      0x1.fffffffffffff8p1023L,    // half an ulp above the largest: overflows
      0x1.fffffffffffff7ffp1023L,  // just below that: the largest
      0x1.ffffffffffffffp-1023L,   // rounds up to the least normal
      -0x1p-1100L,                 // -0
  };
  for (long double x : to_double) {
    volatile long double v = x;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double hard = v;
    const unsigned hard_flags = HardwareFlags();
    unsigned flags = 0;
    const double soft = SoftToDouble(Bits(x), flags);
    const double h = hard;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(h), std::bit_cast<std::uint64_t>(soft))
        << std::hexfloat << x;
    EXPECT_EQ(hard_flags, flags & ComparedFlags) << std::hexfloat << x;
  }
#endif
}

}  // namespace
