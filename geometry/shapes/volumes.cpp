#include <rezirevi/volumes.h>

#include <rezirevi/extended.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

// |det(e1 e2 e3)| / 6, the edge vectors in the columns.
[[gnu::always_inline]] inline Extended VolumeOfEdges(const Vector3& e1, const Vector3& e2,
                                                     const Vector3& e3) {
  const double d = DeterminantOfColumns(e1, e2, e3);
  return Absolute(ToExtended(d)) / 6;
}

}  // namespace

// The edge vectors are stored, so each of their components is rounded to a
// double before it enters the determinant.
double TetrahedronVolume(Tetrahedron t) {
  return RoundToDouble(VolumeOfEdges(SubtractVectors(t.v[1], t.v[0]),
                                     SubtractVectors(t.v[2], t.v[0]),
                                     SubtractVectors(t.v[3], t.v[0])));
}

// Every tetrahedron has its apex at corner 0, so its edge vectors are among
// the seven from corner 0, each formed once: the same roundings as forming
// them tetrahedron by tetrahedron.  The sum is rounded after every
// tetrahedron: for the unit cube the six doubles nearest 1/6 add up to
// 1 - 2^-53, not to 1.
double HexahedronVolume(const Hexahedron& h) {
  Vector3 edge[8];
  for (int c = 1; c < 8; ++c) {
    StoreRoundedDifference(edge[c].x, h.c[c].x, h.c[0].x);
    StoreRoundedDifference(edge[c].y, h.c[c].y, h.c[0].y);
    StoreRoundedDifference(edge[c].z, h.c[c].z, h.c[0].z);
  }
  double sum = +0.0;
  for (const auto& row : HexahedronTetrahedra) {
    double v;
    StoreRounded(v, VolumeOfEdges(edge[row[1]], edge[row[2]], edge[row[3]]));
    StoreRoundedSum(sum, v, sum);
  }
  return sum;
}

}  // namespace rezirevi
