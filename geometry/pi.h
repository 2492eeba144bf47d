// pi correctly rounded to extended precision.
#pragma once

#include "extended.h"

namespace rezirevi {

// pi 2^62 = 0xC90FDAA22168C234.C4C6...: rounded up to the nearest integer.
inline constexpr Extended Pi = ExtendedConstant(0xC90FDAA22168C235u, -62);

}  // namespace rezirevi
