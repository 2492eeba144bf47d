// pi correctly rounded to extended precision.
#pragma once

#include <rezirevi/extended.h>
#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// pi 2^62 = 0xC90FDAA22168C234.C4C6...: rounded up to the nearest integer.
inline constexpr Extended Pi = ExtendedConstant(0xC90FDAA22168C235u, -62);

}  // namespace rezirevi
