// The library's two printers.
#pragma once

#include "../vectors.h"

namespace rezirevi {

// One line: "(" x "," y "," z ")", each value in the default real form.
void WriteVector(Vector3 v);

// Three lines, one per row: each value in the default real form followed by
// two blanks, every value its own plain statement.
void WriteMatrix(Matrix3 m);

}  // namespace rezirevi
