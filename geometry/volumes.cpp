#include "volumes.h"

#include "extended.h"

namespace rezirevi {

double TetrahedronVolume(Tetrahedron t) {
  // The edge vectors are stored, so each of their components is rounded to
  // a double before it enters the determinant.
  Matrix3 edges;
  for (int i = 1; i <= 3; ++i) {
    const Vector3 e = SubtractVectors(t.v[i], t.v[0]);
    edges.m[0][i - 1] = e.x;
    edges.m[1][i - 1] = e.y;
    edges.m[2][i - 1] = e.z;
  }
  const double d = Determinant(edges);
  return RoundToDouble(Absolute(ToExtended(d)) / 6);
}

// The sum is rounded after every tetrahedron: for the unit cube the six
// doubles nearest 1/6 add up to 1 - 2^-53, not to 1.
double HexahedronVolume(Hexahedron h) {
  double sum = +0.0;
  for (const auto& row : HexahedronTetrahedra) {
    const Tetrahedron t{{h.c[row[0]], h.c[row[1]], h.c[row[2]], h.c[row[3]]}};
    const double v = TetrahedronVolume(t);
    sum = RoundToDouble(ToExtended(v) + sum);
  }
  return sum;
}

}  // namespace rezirevi
