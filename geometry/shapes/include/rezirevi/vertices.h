// The library module's vertex array: empty at start, given its entries by a
// mesh run, released when the module is finalized at the end of the program.
#pragma once

#include <rezirevi/variant.h>
#include <cstddef>

#include <rezirevi/vectors.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// A growable array of vectors.  It owns its memory until ReleaseVertices:
// nothing else frees it, so a run that forgot to release it shows as a leak.
struct VertexArray {
  Vector3* data = nullptr;
  std::size_t count = 0;

  Vector3& operator[](std::size_t i) { return data[i]; }
  const Vector3& operator[](std::size_t i) const { return data[i]; }
};

extern VertexArray Vertices;

// Gives Vertices exactly count entries, keeping those it had; new ones are
// zero.  Memory refused is reported to the fault policy (in the programs
// that ends them with its own code), and without a policy the result is
// false: Vertices is then as it was, its entries still owned and released
// by ReleaseVertices.
[[nodiscard]] bool ResizeVertices(std::size_t count);

void ReleaseVertices();

}  // namespace rezirevi
