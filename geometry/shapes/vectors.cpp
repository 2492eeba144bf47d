#include <rezirevi/vectors.h>

#include <rezirevi/extended.h>

namespace rezirevi::inline REZIREVI_VARIANT {

Vector3 MakeVector(double x, double y, double z) { return Vector3{x, y, z}; }

// Each component is formed in extended precision from the two doubles and
// rounded once: a double operation would round once too, but at 53 bits
// directly, and the two differ on rare operands.
Vector3 AddVectors(Vector3 a, Vector3 b) {
  return Vector3{RoundToDouble(ToExtended(a.x) + b.x), RoundToDouble(ToExtended(a.y) + b.y),
                 RoundToDouble(ToExtended(a.z) + b.z)};
}

Vector3 SubtractVectors(Vector3 a, Vector3 b) {
  return Vector3{RoundToDouble(ToExtended(a.x) - b.x), RoundToDouble(ToExtended(a.y) - b.y),
                 RoundToDouble(ToExtended(a.z) - b.z)};
}

Vector3 ScaleVector(Vector3 v, double f) {
  return Vector3{RoundToDouble(ToExtended(f) * v.x), RoundToDouble(ToExtended(f) * v.y),
                 RoundToDouble(ToExtended(f) * v.z)};
}

// The six triple products of the rule of Sarrus, each (first * second) *
// third, summed left to right, all in extended precision and rounded once.
// Which two factors meet first and the order of the sum decide the last
// bits of the result.
double Determinant(Matrix3 m) {
  const auto& a = m.m;
  const Extended p1 = ToExtended(a[0][0]) * a[1][1] * a[2][2];
  const Extended p2 = ToExtended(a[0][1]) * a[1][2] * a[2][0];
  const Extended p3 = ToExtended(a[0][2]) * a[1][0] * a[2][1];
  const Extended p4 = ToExtended(a[0][0]) * a[1][2] * a[2][1];
  const Extended p5 = ToExtended(a[1][1]) * a[0][2] * a[2][0];
  const Extended p6 = ToExtended(a[2][2]) * a[0][1] * a[1][0];
  return RoundToDouble(p1 + p2 + p3 - p4 - p5 - p6);
}

}  // namespace rezirevi
