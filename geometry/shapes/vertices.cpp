#include <rezirevi/vertices.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <rezirevi/faults.h>

namespace rezirevi::inline REZIREVI_VARIANT {

VertexArray Vertices;

namespace {

bool Refused(std::uintptr_t place) {
  RaiseFault({Fault::out_of_memory, 0, place});
  return false;
}

}  // namespace

__attribute__((noinline)) bool ResizeVertices(std::size_t count) {
  const auto place = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  if (count == 0) {
    ReleaseVertices();
    return true;
  }
  // A count whose byte size does not fit is refused like memory that is not
  // there, before the multiplication can wrap.
  if (count > SIZE_MAX / sizeof(Vector3)) return Refused(place);
  auto* grown = static_cast<Vector3*>(std::realloc(Vertices.data, count * sizeof(Vector3)));
  // A refused reallocation leaves the old block as it was, and it stays ours.
  if (grown == nullptr) return Refused(place);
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
