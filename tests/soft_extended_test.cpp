// The software Extended held against the x87 unit, operation by operation:
// the same bits, and the same invalid, division-by-zero and overflow flags.
#include <gtest/gtest.h>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include <rezirevi/soft_extended.h>
#include "long_double.h"

using namespace rezirevi;
using testing_support::ToLongDouble;

namespace {

constexpr unsigned Trapped = soft_flags::trapped;

struct Outcome {
  ExtendedBits bits;
  unsigned flags;  // the trapped ones
};

ExtendedBits Bits(long double x) {
  ExtendedBits b;
  std::memcpy(&b.significand, &x, 8);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return b;
}

long double FromBitsLD(ExtendedBits b) { return ToLongDouble(FromBits(b)); }

unsigned HardwareFlags() {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  return ((raised & FE_INVALID) ? soft_flags::invalid : 0) |
         ((raised & FE_DIVBYZERO) ? soft_flags::divide_by_zero : 0) |
         ((raised & FE_OVERFLOW) ? soft_flags::overflow : 0);
}

// The x87's own result, under the test process's mode: 64-bit significand,
// to nearest, every exception masked.  Operands and result pass through
// volatile memory, so that the operation runs between the flag calls.
enum class Op { add, subtract, multiply, divide, root };

Outcome Hardware(Op op, ExtendedBits a, ExtendedBits b) {
  volatile long double x = FromBitsLD(a), y = FromBitsLD(b);
  volatile long double r;
  std::feclearexcept(FE_ALL_EXCEPT);
  switch (op) {
    case Op::add:
      r = x + y;
      break;
    case Op::subtract:
      r = x - y;
      break;
    case Op::multiply:
      r = x * y;
      break;
    case Op::divide:
      r = x / y;
      break;
    case Op::root:
      r = __builtin_sqrtl(x);
      break;
  }
  const unsigned flags = HardwareFlags();
  return {Bits(r), flags};
}

// The operators' inline common case against the full operation: the same
// bits and every flag, inexact and underflow included.
void ExpectInlineSame(ExtendedBits full, unsigned full_flags, ExtendedBits fast,
                      unsigned fast_flags) {
  EXPECT_TRUE(full.significand == fast.significand && full.sign_exponent == fast.sign_exponent &&
              full_flags == fast_flags)
      << std::hex << "full " << full.sign_exponent << ":" << full.significand << " flags "
      << full_flags << ", inline " << fast.sign_exponent << ":" << fast.significand << " flags "
      << fast_flags;
}

Outcome Software(Op op, ExtendedBits a, ExtendedBits b) {
  unsigned flags = 0, fast_flags = 0;
  ExtendedBits r{}, fast{};
  switch (op) {
    case Op::add:
      r = SoftAdd(a, b, flags);
      fast = soft_fast::Add(a, b, 0, fast_flags);
      ExpectInlineSame(r, flags, fast, fast_flags);
      break;
    case Op::subtract:
      r = SoftSubtract(a, b, flags);
      fast = soft_fast::Add(a, b, 0x8000, fast_flags);
      ExpectInlineSame(r, flags, fast, fast_flags);
      break;
    case Op::multiply:
      r = SoftMultiply(a, b, flags);
      fast = soft_fast::Multiply(a, b, fast_flags);
      ExpectInlineSame(r, flags, fast, fast_flags);
      break;
    case Op::divide:
      r = SoftDivide(a, b, flags);
      fast = soft_fast::Divide(a, b, fast_flags);
      ExpectInlineSame(r, flags, fast, fast_flags);
      break;
    case Op::root:
      r = SoftSquareRoot(a, flags);
      break;
  }
  return {r, flags & Trapped};
}

std::string Show(ExtendedBits b) {
  std::ostringstream s;
  s << std::hex << b.sign_exponent << ":" << b.significand << " (" << std::hexfloat << FromBitsLD(b)
    << ")";
  return s.str();
}

bool Same(ExtendedBits a, ExtendedBits b) {
  return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

// Operands that favour the hard cases: exponents at the ends of the range,
// where doubles become subnormal or overflow, and close to each other
// (cancellation, carries); significands that are all ones, a lone integer
// bit, or short, so that sums and products fall on ties.
class HardCases {
 public:
  explicit HardCases(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

  int Field() {
    switch (Next() % 8) {
      case 0:
        return static_cast<int>(Next() % 4);  // denormal and least normal
      case 1:
        return ExtendedMaxField - 1 - static_cast<int>(Next() % 4);  // near overflow
      case 2:
        return ExtendedBias - 1022 - static_cast<int>(Next() % 60);  // double subnormals
      case 3:
        return ExtendedBias + 1020 + static_cast<int>(Next() % 8);  // double overflow
      case 4:
        return static_cast<int>(Next() % ExtendedMaxField);
      default:
        return ExtendedBias - 40 + static_cast<int>(Next() % 80);
    }
  }

  std::uint64_t Significand() {
    const std::uint64_t r = Next();
    switch (Next() % 8) {
      case 0:
        return ~std::uint64_t{0};
      case 1:
        return std::uint64_t{1} << 63;
      case 2:
        return (std::uint64_t{1} << 63) | (r & 0xFFFF);  // low bits only
      case 3:
        return (std::uint64_t{1} << 63) | (r << (Next() % 63) >> 1);  // short
      case 4:
        return ~std::uint64_t{0} << (Next() % 64);  // ones then zeros
      case 5:
        return (std::uint64_t{1} << 63) | (r & ~(~std::uint64_t{0} << (Next() % 64)));
      default:
        return r | (std::uint64_t{1} << 63);
    }
  }

  ExtendedBits Value() {
    const std::uint16_t sign = (Next() & 1) ? 0x8000 : 0;
    const unsigned kind = Next() % 64;
    if (kind == 0) return {0, sign};  // zeros of both signs
    if (kind == 1) return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7FFF)};
    const int field = Field();
    std::uint64_t s = Significand();
    if (field == 0) s &= ~(std::uint64_t{1} << 63);  // a denormal has no integer bit
    return {s, static_cast<std::uint16_t>(sign | field)};
  }

  // A second operand near the first: the same or an adjacent exponent, for
  // cancellation and carries, or anything.
  ExtendedBits Partner(ExtendedBits a) {
    if (Next() % 3 != 0) return Value();
    ExtendedBits b = Value();
    int field = (a.sign_exponent & 0x7FFF) + static_cast<int>(Next() % 5) - 2 -
                static_cast<int>(Next() % 2) * static_cast<int>(Next() % 70);
    if (field < 1 || field >= ExtendedMaxField) return b;
    b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | field);
    b.significand |= std::uint64_t{1} << 63;
    if (Next() % 4 == 0) b.significand = a.significand ^ (Next() & 0xFF);
    return b;
  }

 private:
  std::uint64_t state_;
};

void CompareOperation(Op op, const char* name, int count, std::uint64_t seed) {
  HardCases gen(seed);
  int failures = 0;
  for (int i = 0; i < count && failures < 10; ++i) {
    const ExtendedBits a = gen.Value();
    const ExtendedBits b = gen.Partner(a);
    const Outcome hard = Hardware(op, a, b), soft = Software(op, a, b);
    if (!Same(hard.bits, soft.bits) || hard.flags != soft.flags) {
      ++failures;
      ADD_FAILURE() << name << "(" << Show(a) << ", " << Show(b) << "): hardware "
                    << Show(hard.bits) << " flags " << hard.flags << ", software "
                    << Show(soft.bits) << " flags " << soft.flags;
    }
  }
}

constexpr int Operands = 1'000'000;

TEST(SoftExtended, AddAgreesWithTheHardware) { CompareOperation(Op::add, "add", Operands, 1); }
TEST(SoftExtended, SubtractAgreesWithTheHardware) {
  CompareOperation(Op::subtract, "subtract", Operands, 2);
}
TEST(SoftExtended, MultiplyAgreesWithTheHardware) {
  CompareOperation(Op::multiply, "multiply", Operands, 3);
}
TEST(SoftExtended, DivideAgreesWithTheHardware) {
  CompareOperation(Op::divide, "divide", Operands, 4);
}
TEST(SoftExtended, SquareRootAgreesWithTheHardware) {
  CompareOperation(Op::root, "sqrt", Operands, 5);
}

// The store to a double: one rounding, onto the subnormal grid too, and
// overflow after rounding.
TEST(SoftExtended, ToDoubleAgreesWithTheHardware) {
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
        hard_flags != (soft_flags_seen & Trapped) || hard_flags != (fast_flags & Trapped)) {
      ++failures;
      ADD_FAILURE() << "to double " << Show(a) << ": hardware " << std::hexfloat << h << " flags "
                    << hard_flags << ", software " << soft << " flags " << soft_flags_seen;
    }
  }
}

// The store to a 64-bit integer, to nearest with ties to even.
TEST(SoftExtended, ToInt64AgreesWithTheHardware) {
  HardCases gen(7);
  int failures = 0;
  for (int i = 0; i < Operands && failures < 10; ++i) {
    ExtendedBits a = gen.Value();
    if (gen.Next() % 2) {  // most of them in and around the integer range
      a.sign_exponent = static_cast<std::uint16_t>((a.sign_exponent & 0x8000) |
                                                   (ExtendedBias - 3 + gen.Next() % 68));
      a.significand |= std::uint64_t{1} << 63;
    }
    volatile long double x = FromBitsLD(a);
    std::feclearexcept(FE_ALL_EXCEPT);
    const long long hard = std::llrint(x);
    const unsigned hard_flags = HardwareFlags();
    unsigned soft_flags_seen = 0;
    const std::int64_t soft = SoftToInt64(a, soft_flags_seen);
    unsigned inline_flags = 0;
    const std::int64_t inline_soft = soft_fast::ToInt64(a, inline_flags);
    EXPECT_TRUE(inline_soft == soft && inline_flags == soft_flags_seen) << "inline, " << Show(a);
    if (hard != soft || hard_flags != (soft_flags_seen & Trapped)) {
      ++failures;
      ADD_FAILURE() << "to int64 " << Show(a) << ": hardware " << hard << " flags " << hard_flags
                    << ", software " << soft << " flags " << soft_flags_seen;
    }
  }
}

TEST(SoftExtended, ConversionsIntoTheFormatAreExact) {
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
  HardCases gen(9);
  for (int i = 0; i < Operands; ++i) {
    const ExtendedBits a = gen.Value(), b = gen.Partner(a);
    const long double x = FromBitsLD(a), y = FromBitsLD(b);
    const int expected = std::isnan(x) || std::isnan(y) ? 2 : x < y ? -1 : x > y ? 1 : 0;
    ASSERT_EQ(SoftCompare(a, b), expected) << Show(a) << " vs " << Show(b);
    ASSERT_EQ(soft_fast::Compare(a, b), expected) << Show(a) << " vs " << Show(b);
  }
}

// Named edge cases, each against the hardware.
TEST(SoftExtended, NamedEdgeCases) {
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
  };
  for (const auto& c : cases) {
    const Outcome hard = Hardware(c.op, Bits(c.a), Bits(c.b));
    const Outcome soft = Software(c.op, Bits(c.a), Bits(c.b));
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
    EXPECT_EQ(hard_flags, flags & Trapped) << std::hexfloat << x;
  }
}

}  // namespace
