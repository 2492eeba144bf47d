// The compiler's 128-bit integers, for exact fixed-point arithmetic.
#pragma once

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

__extension__ typedef unsigned __int128 U128;
__extension__ typedef __int128 I128;

}  // namespace rezirevi
