// One element's share of the Gaussian kernel sum.
#pragma once

#include <rezirevi/variant.h>
#include <cstdint>

#include <rezirevi/vectors.h>

namespace gaussmesh::inline REZIREVI_VARIANT {

// Entry c names the vertex that is corner c of the element.
struct ElementVertices {
  std::int32_t v[8];
};

// Adds to sum the element's kernel at point times its volume:
// vol sqrt(det V^-1) e^(-(p - m)^T V^-1 (p - m) / Alpha^2) / (pi^(3/2) Alpha^3).
void ElementContribution(ElementVertices element, rezirevi::Vector3 point, double& sum);

}  // namespace gaussmesh
