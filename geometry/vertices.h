// The library module's vertex array: empty at start, filled once by a mesh
// run, released when the module is finalized at the end of the program.
#pragma once

#include <vector>

#include "vectors.h"

namespace rezirevi {

extern std::vector<Vector3> Vertices;

void ReleaseVertices();

}  // namespace rezirevi
