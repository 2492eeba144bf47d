// The octahedron frame of a hexahedron and the matrices built from it.
#pragma once

#include <rezirevi/variant.h>
#include <rezirevi/vectors.h>
#include <rezirevi/volumes.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// Slot 0 is the midpoint of a hexahedron; slots 1, 2, 3 are its base
// vectors toward the x-, y- and z-upper faces (face centroid - midpoint).
struct Octahedron {
  Vector3 v[4];
};

// Row a lists, ascending, the corners whose bit a is set.
inline constexpr int UpperFaces[3][4] = {
    {1, 3, 5, 7},
    {2, 3, 6, 7},
    {4, 5, 6, 7},
};

Octahedron OctahedronOf(const Hexahedron& h);
Matrix3 BaseVectorMatrix(const Octahedron& o);  // columns are the base vectors
Matrix3 VarianceMatrix(const Octahedron& o);

}  // namespace rezirevi
