#include "vertices.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace rezirevi {

VertexArray Vertices;

bool ResizeVertices(std::size_t count) {
  if (count == 0) {
    ReleaseVertices();
    return true;
  }
  // A count whose byte size does not fit is refused like memory that is not
  // there, before the multiplication can wrap.
  if (count > SIZE_MAX / sizeof(Vector3)) return false;
  auto* grown = static_cast<Vector3*>(std::realloc(Vertices.data, count * sizeof(Vector3)));
  // A refused reallocation leaves the old block as it was, and it stays ours.
  if (grown == nullptr) return false;
  if (count > Vertices.count)
    std::memset(static_cast<void*>(grown + Vertices.count), 0,
                (count - Vertices.count) * sizeof(Vector3));
  Vertices.data = grown;
  Vertices.count = count;
  return true;
}

void ReleaseVertices() {
  std::free(Vertices.data);
  Vertices.data = nullptr;
  Vertices.count = 0;
}

}  // namespace rezirevi
