// The extended-precision exponential.
#pragma once

#include <rezirevi/extended.h>
#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// e^x correctly rounded to the format (to nearest, ties to even) for every
// argument, denormal results included.  A result too large for the format
// is an overflow (a trap under the program's mode); a result below half
// the smallest denormal is +0.  Written on integers alone, so that every
// implementation of Extended gives the same bits.
Extended Exponential(Extended x);

}  // namespace rezirevi
