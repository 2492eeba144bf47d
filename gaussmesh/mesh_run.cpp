/*
 * Sums Gaussian kernel shares over a grid of N x N x N unit cubes, taken at the grid's centre, and
 * prints the parameters and the total. The shared Alpha and ElementsPerSide must be set before
 * EvaluateMesh, by WriteParameters or by the caller, because the indexing and the kernel read
 * them. The grid must then fill Vertices before the element loop, which passes vertex indices
 * rather than coordinates.
 */
#include "mesh_run.h"

#include <rezirevi/exponential.h>
#include <rezirevi/extended.h>
#include <rezirevi/io_error.h>
#include <rezirevi/output.h>
#include <rezirevi/pi.h>
#include <rezirevi/printers.h>
#include <rezirevi/vertices.h>
#include "element_contribution.h"

namespace gaussmesh::inline REZIREVI_VARIANT {

using namespace rezirevi;

double Alpha = 0;
std::int32_t ElementsPerSide = 0;

namespace {

void WriteRealLine(const char* label, double value) {
  WriteLabel(label);
  WriteReal(value);
  EndLine();
  IoCheck();
}

}  // namespace

void WriteParameters() {
  Alpha = 3.5;
  WriteRealLine("alpha = ", Alpha);

  // With Alpha 3.5 this is 12.25 pi / 2, about 19.24, so N becomes 19.
  const double radius = RoundToDouble(ToExtended(Alpha) * Alpha * Pi / 2);
  ElementsPerSide = static_cast<std::int32_t>(RoundToInteger(radius));  // ties to even
  WriteRealLine("mesh radius = ", radius);

  WriteLabel("Number of elements = ");
  WriteInteger(ElementsPerSide);
  WriteLabel(" x ");
  WriteInteger(ElementsPerSide);
  WriteLabel(" x ");
  WriteInteger(ElementsPerSide);
  EndLine();
  IoCheck();

  // The exponent is formed afresh in extended precision, not taken from the
  // stored radius: the last printed digit depends on it.
  const double estimate = RoundToDouble(Exponential(ToExtended(Alpha) * Alpha * -Pi / 2));
  WriteRealLine("? Error = ", estimate);
}

std::int32_t VertexIndex(std::int32_t i, std::int32_t j, std::int32_t k) {
  const std::int32_t side = ElementsPerSide + 1;
  // For N = 19, vertex (1, 2, 3) has index 1 + 20 * (2 + 3 * 20) = 1241.
  return i + side * (j + k * side);
}

void RunMesh() {
  WriteParameters();
  EvaluateMesh();
}

void EvaluateMesh() {
  const std::int32_t n = ElementsPerSide;

  const double half = RoundToDouble(ToExtended(n) / 2);  // 9.5 for N = 19, not 9
  const Vector3 point = MakeVector(half, half, half);
  WriteLabel("Function evaluation at");
  EndLine();
  IoCheck();
  WriteVector(point);

  // N = 19 needs 20 * 20 * 20 = 8000 vertices; the 32-bit product holds up to side 1290.
  const std::int32_t side = n + 1;
  // The count is a 32-bit product, as the mesh defines it.
  // NOLINTNEXTLINE(bugprone-misplaced-widening-cast)
  if (!ResizeVertices(static_cast<std::size_t>(side * side * side))) return;
  for (std::int32_t k = 0; k <= n; ++k)
    for (std::int32_t j = 0; j <= n; ++j)
      for (std::int32_t i = 0; i <= n; ++i)
        Vertices[static_cast<std::size_t>(VertexIndex(i, j, k))] = MakeVector(i, j, k);

  double sum = 0;
  ElementVertices element;
  // The sum is rounded after each element, so visiting them in another order could change its last
  // digits.
  for (std::int32_t k = 0; k < n; ++k)
    for (std::int32_t j = 0; j < n; ++j)
      for (std::int32_t i = 0; i < n; ++i) {
        // Bit 0 of c steps x, bit 1 y and bit 2 z: corner 5 of the first element is (1, 0, 1),
        // index 401 for N = 19.
        for (int c = 0; c < 8; ++c)
          element.v[c] = VertexIndex(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
        ElementContribution(element, point, sum);
      }

  WriteRealLine("Outcome must be 1 = ", sum);
}

}  // namespace gaussmesh
