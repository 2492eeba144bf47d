// The whole run of gaussmesh: its parameters, the mesh and the sum of the
// element kernels at the centre.
#pragma once

#include <rezirevi/variant.h>
#include <cstdint>

namespace gaussmesh::inline REZIREVI_VARIANT {

extern double Alpha;                  // the kernel width; 0 until set
extern std::int32_t ElementsPerSide;  // N, elements along each axis; 0 until set

// Sets Alpha and ElementsPerSide and writes the four parameter lines.
void WriteParameters();

// i + (N + 1) (j + k (N + 1)): x steps first, then y, then z.
std::int32_t VertexIndex(std::int32_t i, std::int32_t j, std::int32_t k);

// WriteParameters, then EvaluateMesh.
void RunMesh();

// The rest of the run for the current ElementsPerSide: the evaluation point,
// the grid in Vertices, the sum of all elements' shares and its line.
void EvaluateMesh();

}  // namespace gaussmesh
