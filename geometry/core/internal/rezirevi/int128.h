// 128-bit integers, for exact fixed-point arithmetic: the compiler's own
// where it has them, else two 64-bit halves (32-bit targets, or chosen with
// the CMake option REZIREVI_PORTABLE_INT128).  Both give the same bits.
#pragma once

#include <rezirevi/portable_int128.h>
#include <rezirevi/variant.h>

#ifndef REZIREVI_PORTABLE_INT128
#define REZIREVI_PORTABLE_INT128 0
#endif

namespace rezirevi::inline REZIREVI_VARIANT {

#if defined(__SIZEOF_INT128__) && !REZIREVI_PORTABLE_INT128
__extension__ typedef unsigned __int128 U128;
__extension__ typedef __int128 I128;
#else
using U128 = PortableU128;
using I128 = PortableI128;
#endif

}  // namespace rezirevi
