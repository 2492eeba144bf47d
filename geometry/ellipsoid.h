// The inverse of a matrix and the quadratic form of the variance ellipsoid.
#pragma once

#include "vectors.h"

namespace rezirevi {

// The inverse of m.  A determinant that is exactly zero ends the program by
// the normal end, with nothing more written: the caller never gets a result.
Matrix3 InvertMatrix(Matrix3 m);

// v^T m v.
double QuadraticForm(Matrix3 m, Vector3 v);

}  // namespace rezirevi
