#include "element_contribution.h"

#include <rezirevi/ellipsoid.h>
#include <rezirevi/exponential.h>
#include <rezirevi/extended.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/pi.h>
#include <rezirevi/vertices.h>
#include <rezirevi/volumes.h>
#include "mesh_run.h"

namespace gaussmesh::inline REZIREVI_VARIANT {

using namespace rezirevi;

void ElementContribution(ElementVertices element, Vector3 point, double& sum) {
  Hexahedron h;
  for (int c = 0; c < 8; ++c) h.c[c] = Vertices[static_cast<std::size_t>(element.v[c])];
  const Octahedron o = OctahedronOf(h);
  Matrix3 m = VarianceMatrix(o);
  m = InvertMatrix(m);
  // The root of the inverse's determinant, stored as a double.
  const double s = RoundToDouble(SquareRoot(ToExtended(Determinant(m))));
  const Vector3 d = SubtractVectors(point, o.v[0]);
  const double q = QuadraticForm(m, d);
  const double x = RoundToDouble(ToExtended(q) / (ToExtended(Alpha) * Alpha));
  const double vol = HexahedronVolume(h);
  // Numerator and denominator stay extended; pi^(3/2) Alpha^3 is formed as
  // sqrt(pi) (Alpha Alpha Alpha pi), with no power function, and the volume
  // weight comes last.
  const Extended e = Exponential(-ToExtended(x)) * s;
  const Extended dd = ToExtended(Alpha) * Alpha * Alpha * Pi;
  const double share = RoundToDouble(e / (SquareRoot(Pi) * dd) * vol);
  // Rounded after every element: the last two printed digits of the sum
  // depend on it.
  StoreRoundedSum(sum, sum, share);
}

}  // namespace gaussmesh
