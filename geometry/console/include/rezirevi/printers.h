// The library's two printers.
#pragma once

#include <rezirevi/real_form.h>
#include <rezirevi/variant.h>
#include <rezirevi/vectors.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// One line: "(" x "," y "," z ")", each value in the default real form.
void WriteVector(Vector3 v);

// Three lines, one per row: each value in the default real form followed by
// two blanks, every value its own plain statement.
void WriteMatrix(const Matrix3& m);

// One row of WriteMatrix, its three values already in the default real
// form.
void WriteMatrixRow(const char text[3][DefaultRealFormLength]);

}  // namespace rezirevi
