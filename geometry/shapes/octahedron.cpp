#include <rezirevi/octahedron.h>

#include <rezirevi/extended.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// Every sum and scaling is that of the vector operations, so every
// component is rounded to a double after every step; the sums are formed
// in place.
Octahedron OctahedronOf(const Hexahedron& h) {
  Octahedron o;
  Vector3 s{+0.0, +0.0, +0.0};
  for (const Vector3& corner : h.c) {
    StoreRoundedSum(s.x, s.x, corner.x);
    StoreRoundedSum(s.y, s.y, corner.y);
    StoreRoundedSum(s.z, s.z, corner.z);
  }
  o.v[0] = ScaleVector(s, 0.125);
  for (int a = 0; a < 3; ++a) {
    Vector3 f{+0.0, +0.0, +0.0};
    for (int corner : UpperFaces[a]) {
      StoreRoundedSum(f.x, f.x, h.c[corner].x);
      StoreRoundedSum(f.y, f.y, h.c[corner].y);
      StoreRoundedSum(f.z, f.z, h.c[corner].z);
    }
    const Vector3 centroid = ScaleVector(f, 0.25);
    o.v[a + 1] = SubtractVectors(centroid, o.v[0]);
  }
  return o;
}

Matrix3 BaseVectorMatrix(const Octahedron& o) {
  Matrix3 b;
  for (int j = 0; j < 3; ++j) {
    b.m[0][j] = o.v[j + 1].x;
    b.m[1][j] = o.v[j + 1].y;
    b.m[2][j] = o.v[j + 1].z;
  }
  return b;
}

// The upper triangle accumulates the outer products of the base vectors,
// one rounded update per element and base vector; the lower triangle is a
// copy, so the result is exactly symmetric.
Matrix3 VarianceMatrix(const Octahedron& o) {
  Matrix3 v{};
  auto update = [&v](int r, int c, double p, double q) {
    StoreRounded(v.m[r][c], ToExtended(p) * q + v.m[r][c]);
  };
  for (int slot = 1; slot <= 3; ++slot) {
    const Vector3& b = o.v[slot];
    update(0, 0, b.x, b.x);
    update(0, 1, b.x, b.y);
    update(0, 2, b.x, b.z);
    update(1, 1, b.y, b.y);
    update(1, 2, b.y, b.z);
    update(2, 2, b.z, b.z);
  }
  v.m[1][0] = v.m[0][1];
  v.m[2][0] = v.m[0][2];
  v.m[2][1] = v.m[1][2];
  return v;
}

}  // namespace rezirevi
