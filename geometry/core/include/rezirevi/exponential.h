// The extended-precision exponential.
#pragma once

#include <rezirevi/extended.h>
#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// e^x, correctly rounded to the 64-bit significand (to nearest, ties to
// even) but for arguments whose exact result lies within about 2^-49 of an
// ulp of a rounding boundary.  A result too large for the format is an
// overflow (a trap under the program's mode); a result below the smallest
// denormal is +0.  Written on integers alone, so that every implementation
// of Extended gives the same bits.
Extended Exponential(Extended x);

}  // namespace rezirevi
