// The library's two printers.
#pragma once

#include <rezirevi/variant.h>
#include <rezirevi/vectors.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// One line: "(" x "," y "," z ")", each value in the default real form.
void WriteVector(Vector3 v);

// Three lines, one per row: each value in the default real form followed by
// two blanks, every value its own plain statement.
void WriteMatrix(const Matrix3& m);

}  // namespace rezirevi::inline REZIREVI_VARIANT
