#include "vertices.h"

namespace rezirevi {

std::vector<Vector3> Vertices;

void ReleaseVertices() { std::vector<Vector3>().swap(Vertices); }

}  // namespace rezirevi
