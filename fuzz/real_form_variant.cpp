// The default real form on one implementation of Extended, built once on
// each: the fuzz target holds the two against each other.
#include <rezirevi/real_form.h>

namespace rezirevi::inline REZIREVI_VARIANT {

void FuzzFormatBits(std::uint64_t significand, std::uint16_t sign_exponent, char* text) {
  FormatDefaultReal(FromBits({significand, sign_exponent}), text);
}

void FuzzFormatDouble(double d, char* text) { FormatDefaultReal(d, text); }

}  // namespace rezirevi
