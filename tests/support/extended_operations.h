// One operation of the extended format on both sides: the software
// Extended's, and the x87's own where long double is its format.
#pragma once

#include <cfenv>
#include <cstdint>

#include <rezirevi/soft_extended.h>
#include "long_double.h"

namespace testing_support {

using namespace rezirevi;

// All five flags are compared: invalid, division by zero, overflow,
// underflow and inexact.
constexpr unsigned ComparedFlags =
    soft_flags::trapped | soft_flags::underflow | soft_flags::inexact;

struct Outcome {
  ExtendedBits bits;
  unsigned flags;
};

inline ExtendedBits Bits(long double x) { return BitsOf(testing_support::FromLongDouble(x)); }

inline long double FromBitsLD(ExtendedBits b) { return ToLongDouble(FromBits(b)); }

inline unsigned HardwareFlags() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  return ((raised & FE_INVALID) ? soft_flags::invalid : 0) |
         ((raised & FE_DIVBYZERO) ? soft_flags::divide_by_zero : 0) |
         ((raised & FE_OVERFLOW) ? soft_flags::overflow : 0) |
         ((raised & FE_UNDERFLOW) ? soft_flags::underflow : 0) |
         ((raised & FE_INEXACT) ? soft_flags::inexact : 0);
}

// The x87's own result, under the test process's mode: 64-bit significand,
// to nearest, every exception masked.  Operands and result pass through
// volatile memory, so that the operation runs between the flag calls.
enum class Op { add, subtract, multiply, divide, root };

inline Outcome Hardware(Op op, ExtendedBits a, ExtendedBits b) {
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

inline Outcome Software(Op op, ExtendedBits a, ExtendedBits b) {
  unsigned flags = 0;
  ExtendedBits r{};
  switch (op) {
    case Op::add:
      r = SoftAdd(a, b, flags);
      break;
    case Op::subtract:
      r = SoftSubtract(a, b, flags);
      break;
    case Op::multiply:
      r = SoftMultiply(a, b, flags);
      break;
    case Op::divide:
      r = SoftDivide(a, b, flags);
      break;
    case Op::root:
      r = SoftSquareRoot(a, flags);
      break;
  }
  return {r, flags & ComparedFlags};
}

}  // namespace testing_support
