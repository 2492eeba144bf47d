// The default real form transcribed step by step, digit string and all: the
// reference that the library's fast formatter must match bit for bit.
#pragma once

#include <rezirevi/real_form.h>

namespace testing_support {

void LiteralDefaultReal(rezirevi::Extended x, char out[rezirevi::DefaultRealFormLength]);

}  // namespace testing_support
