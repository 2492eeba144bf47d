#include "vertices.h"

#include <cstdlib>
#include <cstring>

namespace rezirevi {

VertexArray Vertices;

void ResizeVertices(std::size_t count) {
  if (count == 0) return ReleaseVertices();
  // A refused allocation leaves a null array, and the first store into it
  // is an access violation that ends the program by the error end.
  auto* grown = static_cast<Vector3*>(std::realloc(Vertices.data, count * sizeof(Vector3)));
  if (grown != nullptr && count > Vertices.count)
    std::memset(static_cast<void*>(grown + Vertices.count), 0,
                (count - Vertices.count) * sizeof(Vector3));
  Vertices.data = grown;
  Vertices.count = grown != nullptr ? count : 0;
}

void ReleaseVertices() {
  std::free(Vertices.data);
  Vertices.data = nullptr;
  Vertices.count = 0;
}

}  // namespace rezirevi
