// The text forms of numbers: the default real form and the integer form.
#pragma once

#include <rezirevi/variant.h>
#include <cstddef>
#include <cstdint>

#include <rezirevi/extended.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// Always 23 characters: sign character, one digit, ".", 14 digits, "E", the
// exponent's sign and 4 exponent digits; a NaN or an infinity is a word
// right-aligned in the 23 places.
inline constexpr std::size_t DefaultRealFormLength = 23;

void FormatDefaultReal(Extended x, char out[DefaultRealFormLength]);
// The same for a double, which widens to Extended without change.
void FormatDefaultReal(double x, char out[DefaultRealFormLength]);

// The forms of count doubles side by side, count * DefaultRealFormLength
// characters, the same as formatting them one by one.  Formatting cannot
// trap, so the values of a line or a matrix are formatted together, before
// their statements write them.
void FormatDefaultReals(const double* values, std::size_t count, char* out);

// The decimal digits of value, "-" first when negative; returns the count
// written (at most 11).
inline constexpr std::size_t IntegerFormMaxLength = 11;

std::size_t FormatInteger(std::int32_t value, char out[IntegerFormMaxLength]);

}  // namespace rezirevi
