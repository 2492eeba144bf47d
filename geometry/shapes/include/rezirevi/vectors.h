// Vectors and 3x3 matrices of doubles, and the determinant.
#pragma once

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

struct Vector3 {
  double x;
  double y;
  double z;
};

// Row by row: m[r][c] is element 3 r + c.  The library puts vectors into the
// columns.
struct Matrix3 {
  double m[3][3];
};

Vector3 MakeVector(double x, double y, double z);
Vector3 AddVectors(Vector3 a, Vector3 b);
Vector3 SubtractVectors(Vector3 a, Vector3 b);  // a - b
Vector3 ScaleVector(Vector3 v, double f);
double Determinant(Matrix3 m);

// Component 0 is x, 1 is y, 2 is z.
inline double Component(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

}  // namespace rezirevi
