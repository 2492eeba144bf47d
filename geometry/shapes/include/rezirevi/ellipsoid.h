// The inverse of a matrix and the quadratic form of the variance ellipsoid.
#pragma once

#include <optional>

#include <rezirevi/variant.h>
#include <rezirevi/vectors.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// The inverse of m: the transposed cofactors divided by Determinant(m).  A
// determinant that is exactly zero (of either sign) is reported to the
// fault policy (<rezirevi/faults.h>) as a singular matrix: in the programs
// that ends the program by the normal end, with nothing more written.
// Without a policy the division goes ahead and gives infinities and NaNs,
// with the division-by-zero and invalid flags.
Matrix3 InvertMatrix(const Matrix3& m);

// The same, given determinant = Determinant(m), which the caller has
// already: the division uses it as it stands.
Matrix3 InvertMatrix(const Matrix3& m, double determinant);

// The same inverse, bit for bit, or nothing when the determinant is exactly
// zero; never reports to the fault policy.
std::optional<Matrix3> CheckedInverse(const Matrix3& m);

// v^T m v.
double QuadraticForm(const Matrix3& m, const Vector3& v);

}  // namespace rezirevi
