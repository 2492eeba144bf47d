// Tetrahedra, hexahedra and their volumes.
#pragma once

#include <rezirevi/variant.h>
#include <rezirevi/vectors.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// Vertex 0 is the apex from which the three edge vectors start.
struct Tetrahedron {
  Vector3 v[4];
};

// Corner k lies on the upper x side when bit 0 of k is set, on the upper y
// side with bit 1 and on the upper z side with bit 2.
struct Hexahedron {
  Vector3 c[8];
};

// The six tetrahedra of a hexahedron, apex first.  Every row runs from
// corner 0 to corner 7 along one monotone edge path of the cube, so every
// face is split along its diagonal through corner 0 or corner 7.
inline constexpr int HexahedronTetrahedra[6][4] = {
    {0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7},
};

double TetrahedronVolume(Tetrahedron t);
double HexahedronVolume(const Hexahedron& h);

}  // namespace rezirevi
