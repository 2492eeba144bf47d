#include <rezirevi/vectors.h>

#include <rezirevi/extended.h>

namespace rezirevi::inline REZIREVI_VARIANT {

Vector3 MakeVector(double x, double y, double z) { return Vector3{x, y, z}; }

// Each component is formed in extended precision from the two doubles and
// rounded once: a double operation would round once too, but at 53 bits
// directly, and the two differ on rare operands.
Vector3 AddVectors(Vector3 a, Vector3 b) {
  Vector3 r;
  StoreRoundedSum(r.x, a.x, b.x);
  StoreRoundedSum(r.y, a.y, b.y);
  StoreRoundedSum(r.z, a.z, b.z);
  return r;
}

Vector3 SubtractVectors(Vector3 a, Vector3 b) {
  Vector3 r;
  StoreRoundedDifference(r.x, a.x, b.x);
  StoreRoundedDifference(r.y, a.y, b.y);
  StoreRoundedDifference(r.z, a.z, b.z);
  return r;
}

Vector3 ScaleVector(Vector3 v, double f) {
  Vector3 r;
  StoreRoundedProduct(r.x, f, v.x);
  StoreRoundedProduct(r.y, f, v.y);
  StoreRoundedProduct(r.z, f, v.z);
  return r;
}

// The six triple products of the rule of Sarrus, each (first * second) *
// third, summed left to right, all in extended precision and rounded once.
// Which two factors meet first and the order of the sum decide the last
// bits of the result.
double Determinant(const Matrix3& m) {
  const auto& a = m.m;
  return DeterminantOfColumns({a[0][0], a[1][0], a[2][0]}, {a[0][1], a[1][1], a[2][1]},
                              {a[0][2], a[1][2], a[2][2]});
}

}  // namespace rezirevi
