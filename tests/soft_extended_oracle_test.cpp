// The software Extended against MPFR, operation by operation: the same bits
// and the same flags (invalid, division by zero, overflow, underflow,
// inexact), so that it is checked where no x87 unit exists.  Operands are
// finite or infinite; NaN operands, whose payload rules are the x87's own,
// are held against the hardware in soft_extended_test.cpp.
#include <gtest/gtest.h>
#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include <rezirevi/soft_extended.h>
#include "mpfr_real.h"
#include "xorshift.h"

using namespace rezirevi;

namespace {

// The count for each operation; a build that sets the divisor to 10, for instance, tries 100000
// operands instead of a million.
constexpr int Operands = 1'000'000 / SWEEP_DIVISOR;

// The two flag sets name the same places of the status word.
static_assert(soft_flags::invalid == oracle::raised::invalid &&
              soft_flags::divide_by_zero == oracle::raised::divide_by_zero &&
              soft_flags::overflow == oracle::raised::overflow &&
              soft_flags::underflow == oracle::raised::underflow &&
              soft_flags::inexact == oracle::raised::inexact);

// All draws advance one state, so a seed fixes the whole sequence, and adding, removing or
// reordering a draw changes every operand after it.
class Operands64 {
 public:
  // The multiplier spreads small neighbouring seeds over the whole word. The 7 keeps seed 0 from
  // giving state 0, which an xorshift generator never leaves.
  explicit Operands64(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 7) {}

  std::uint64_t Next() { return testing_support::XorShift(state_); }

  // Exponent fields where results underflow, overflow or fall into a
  // double's subnormals, and anywhere.
  int Field() {
    // Cases 4 and 5 share the default, so one draw in three may fall anywhere. A product's field
    // is about the sum of its operands' fields less the bias: two fields of 8191 give 8191 + 8191
    // - 16383 = -1, just below the least normal, which is why case 3 sits at half the bias.
    switch (Next() % 6) {
      case 0:
        return static_cast<int>(Next() % 70);  // denormals and the least normals
      case 1:
        return ExtendedMaxField - 1 - static_cast<int>(Next() % 70);
      case 2:
        return ExtendedBias + static_cast<int>(Next() % 40) - 20;
      case 3:
        return ExtendedBias / 2 + static_cast<int>(Next() % 200) - 100;  // products near the bottom
      default:
        return static_cast<int>(Next() % ExtendedMaxField);
    }
  }

  // The integer bit is set in every result. A shift of 0 gives all ones, where rounding up carries
  // into the exponent, and a shift of 63 leaves the integer bit alone; the second case has its
  // only other bits in the lowest byte, where they decide roundings.
  std::uint64_t Significand() {
    const std::uint64_t r = Next() | (std::uint64_t{1} << 63);
    switch (Next() % 5) {
      case 0:
        return ~std::uint64_t{0} << (Next() % 64);  // ones then zeros
      case 1:
        return (std::uint64_t{1} << 63) | (Next() & 0xFF);
      default:
        return r;
    }
  }

  // Zeros and infinities are drawn apart, each about once in 128, because Field and Significand
  // cannot give them. An infinity has the integer bit alone; any other fraction bit would make it
  // a NaN.
  ExtendedBits Value() {
    const std::uint16_t sign = (Next() & 1) ? 0x8000 : 0;
    if (Next() % 128 == 0) return {0, sign};
    if (Next() % 128 == 0)
      return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7FFF)};
    const int field = Field();
    std::uint64_t s = Significand();
    // The shift is 1 to 63, so the integer bit always goes and at least one bit stays: the
    // smallest outcome is 1, the least denormal, and never an accidental zero.
    if (field == 0) s >>= 1 + Next() % 63;  // a denormal has no integer bit
    return {s, static_cast<std::uint16_t>(sign | field)};
  }

 private:
  std::uint64_t state_;
};

std::string Show(ExtendedBits b) {
  std::ostringstream s;
  s << std::hex << b.sign_exponent << ":" << b.significand;
  return s.str();
}

bool Same(ExtendedBits a, ExtendedBits b) {
  // Shifting out the integer bit leaves the fraction, which is zero for an infinity and not for a
  // NaN. All other values are compared bit by bit, so the sign of a zero counts.
  const bool a_nan = (a.sign_exponent & 0x7FFF) == 0x7FFF && (a.significand << 1) != 0;
  const bool b_nan = (b.sign_exponent & 0x7FFF) == 0x7FFF && (b.significand << 1) != 0;
  if (a_nan || b_nan) return a_nan && b_nan;  // the default NaN, whatever its sign
  return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

using Soft = ExtendedBits (*)(ExtendedBits, ExtendedBits, unsigned&);
using Oracle = oracle::Real (*)(const oracle::Real&, const oracle::Real&, unsigned*);

// Both sides get the same operands and flags that start at zero. Wrong flags fail a case even when
// the bits agree, and the run stops after ten failures to keep the output short.
void Compare(const char* name, Soft soft, Oracle exact, std::uint64_t seed) {
  Operands64 gen(seed);
  int failures = 0;
  for (int i = 0; i < Operands && failures < 10; ++i) {
    const ExtendedBits a = gen.Value(), b = gen.Value();
    unsigned soft_flags_seen = 0, oracle_flags = 0;
    const ExtendedBits mine = soft(a, b, soft_flags_seen);
    const ExtendedBits right =
        exact(oracle::Real::FromBits(a), oracle::Real::FromBits(b), &oracle_flags).Bits();
    if (!Same(mine, right) || soft_flags_seen != oracle_flags) {
      ++failures;
      ADD_FAILURE() << name << "(" << Show(a) << ", " << Show(b) << "): software " << Show(mine)
                    << " flags " << soft_flags_seen << ", MPFR " << Show(right) << " flags "
                    << oracle_flags;
    }
  }
}

// Each operation has its own seed, so its operands stay the same when another test is changed or
// run alone.
TEST(SoftExtendedOracle, Add) { Compare("add", SoftAdd, oracle::Add, 1); }
TEST(SoftExtendedOracle, Subtract) { Compare("subtract", SoftSubtract, oracle::Subtract, 2); }
TEST(SoftExtendedOracle, Multiply) { Compare("multiply", SoftMultiply, oracle::Multiply, 3); }
TEST(SoftExtendedOracle, Divide) { Compare("divide", SoftDivide, oracle::Divide, 4); }

// A root has one operand and does not fit Compare's function types, so the loop is written out.
// About half the operands are negative and take the invalid path, or return -0 for -0.
TEST(SoftExtendedOracle, SquareRoot) {
  Operands64 gen(5);
  int failures = 0;
  for (int i = 0; i < Operands && failures < 10; ++i) {
    const ExtendedBits a = gen.Value();
    unsigned soft_flags_seen = 0, oracle_flags = 0;
    const ExtendedBits mine = SoftSquareRoot(a, soft_flags_seen);
    const ExtendedBits right = oracle::SquareRoot(oracle::Real::FromBits(a), &oracle_flags).Bits();
    if (!Same(mine, right) || soft_flags_seen != oracle_flags) {
      ++failures;
      ADD_FAILURE() << "sqrt(" << Show(a) << "): software " << Show(mine) << " flags "
                    << soft_flags_seen << ", MPFR " << Show(right) << " flags " << oracle_flags;
    }
  }
}

// The store to a double, with its subnormals and its overflow.
TEST(SoftExtendedOracle, ToDouble) {
  Operands64 gen(6);
  int failures = 0;
  for (int i = 0; i < Operands && failures < 10; ++i) {
    ExtendedBits a = gen.Value();
    if (gen.Next() % 2 != 0) {  // around a double's range, its ends most of all
      // The low exponents run from -1022 down to -1081, past the least subnormal 2^-1074 to values
      // that round to zero. The high ones run from 1020 to 1027, where those from 1024 up
      // overflow.
      const int e = gen.Next() % 2 ? -1022 - static_cast<int>(gen.Next() % 60)
                                   : 1020 + static_cast<int>(gen.Next() % 8);
      a.sign_exponent = static_cast<std::uint16_t>((a.sign_exponent & 0x8000) | (e + ExtendedBias));
      // The value drawn may have been a zero or a denormal, whose integer bit is clear; under its
      // new exponent field it needs that bit to be a normal number.
      a.significand |= std::uint64_t{1} << 63;
    }
    unsigned soft_flags_seen = 0, fast_flags = 0, oracle_flags = 0;
    const double mine = SoftToDouble(a, soft_flags_seen);
    const double fast = SoftRoundToDouble(a, fast_flags);
    const double right = oracle::StoreDouble(oracle::Real::FromBits(a), &oracle_flags);
    // Comparing bits tells -0 from +0, which == would take as equal.
    const auto bits = [](double d) { return std::bit_cast<std::uint64_t>(d); };
    if (bits(mine) != bits(right) || bits(fast) != bits(right) || soft_flags_seen != oracle_flags ||
        fast_flags != oracle_flags) {
      ++failures;
      ADD_FAILURE() << "to double " << Show(a) << ": software " << std::hexfloat << mine
                    << " flags " << soft_flags_seen << ", MPFR " << right << " flags "
                    << oracle_flags;
    }
  }
}

}  // namespace

// Where the x87's tininess after rounding decides the underflow flag.
TEST(SoftExtendedOracle, UnderflowAtTheLeastNormal) {
  // Exponent field 1 with the integer bit alone is 2^-16382, the smallest normal number.
  const ExtendedBits least{std::uint64_t{1} << 63, 1};
  // The first pair is (1 - 2^-33) least times 1 + 2^-33, which makes (1 - 2^-66) least. In the
  // second, 1 - 2^-64 fits in 64 bits and so stays below least when rounded there. Both products
  // end as least itself, so only the flags tell them apart.
  struct {
    const char* name;
    ExtendedBits a, b;
  } const products[] = {
      {"(1 - 2^-66) least rounds to least at 64 bits: no underflow",
       {0x7FFFFFFFC0000000u, 0},
       {0x8000000040000000u, ExtendedBias}},
      {"(1 - 2^-64) least, a tie to least on the denormal grid alone: underflow",
       least,
       {~std::uint64_t{0}, ExtendedBias - 1}},
  };
  for (const auto& c : products) {
    unsigned soft_flags_seen = 0, oracle_flags = 0;
    const ExtendedBits mine = SoftMultiply(c.a, c.b, soft_flags_seen);
    const ExtendedBits right =
        oracle::Multiply(oracle::Real::FromBits(c.a), oracle::Real::FromBits(c.b), &oracle_flags)
            .Bits();
    EXPECT_TRUE(Same(mine, right)) << c.name;
    EXPECT_EQ(soft_flags_seen, oracle_flags) << c.name;
  }
  // Stores just below a double's least normal, 2^-1022.
  const ExtendedBits stores[] = {
      {~std::uint64_t{0} << 4, ExtendedBias - 1023},  // (1 - 2^-60) 2^-1022: none
      {0xFFFFFFFFFFFFF810u, ExtendedBias - 1023},     // (1 - 2^-53 + 2^-60) 2^-1022: underflow
  };
  // Both stores give 2^-1022. At 53 bits the first rounds up to it, so it is not tiny. The second
  // rounds to (1 - 2^-53) 2^-1022, which is tiny, and reaches 2^-1022 only on the coarser
  // subnormal grid, where it lies just above a tie.
  for (const ExtendedBits& a : stores) {
    unsigned soft_flags_seen = 0, oracle_flags = 0;
    const double mine = SoftToDouble(a, soft_flags_seen);
    const double right = oracle::StoreDouble(oracle::Real::FromBits(a), &oracle_flags);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(mine), std::bit_cast<std::uint64_t>(right)) << Show(a);
    EXPECT_EQ(soft_flags_seen, oracle_flags) << Show(a);
  }
}
