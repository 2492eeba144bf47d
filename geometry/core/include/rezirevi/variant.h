// Which implementation of Extended this build of the library is made on.
//
// Every name of the library lives in an inline namespace named after it,
// `rezirevi::hardware_extended` or `rezirevi::software_extended`, so that
// builds on the two implementations link into one program without a clash
// (the benchmarks and the fuzz targets hold them side by side) and a
// program can never mix objects built on different ones.  The build
// defines REZIREVI_SOFT_EXTENDED; without it, the x87 format's `long
// double` selects the hardware.
#pragma once

#ifndef REZIREVI_SOFT_EXTENDED
#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384
#define REZIREVI_SOFT_EXTENDED 0
#else
#define REZIREVI_SOFT_EXTENDED 1
#endif
#endif

#if REZIREVI_SOFT_EXTENDED
#define REZIREVI_VARIANT software_extended
#else
#define REZIREVI_VARIANT hardware_extended
#endif
