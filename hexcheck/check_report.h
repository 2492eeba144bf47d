// The 24-line check report for one hexahedron.
#pragma once

#include <rezirevi/variant.h>
#include <rezirevi/volumes.h>

namespace hexcheck::inline REZIREVI_VARIANT {

// The report for the given hexahedron.
void WriteReport(const rezirevi::Hexahedron& hexahedron);

// Makes the unit cube (isRandom false) or a random hexahedron and writes its
// report: volume, octahedron, base vectors, variances, the determinant
// identity, the inverse and the ellipse at the octahedron vertices.
void CheckHexahedron(bool isRandom);

}  // namespace hexcheck
