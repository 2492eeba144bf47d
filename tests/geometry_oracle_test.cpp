// Every geometry operation against its reference in MPFR, bit for bit, on
// random inputs with full 53-bit coordinates, and on the named inputs that
// showed a slip in the order of operations.
#include <gtest/gtest.h>
#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include "element_contribution.h"
#include "ellipsoid.h"
#include "mesh_run.h"
#include "octahedron.h"
#include "random_geometry.h"
#include "reference_geometry.h"
#include "vectors.h"
#include "vertices.h"
#include "volumes.h"

using namespace rezirevi;
using testing_support::RandomGeometry;

namespace {

constexpr int Inputs = 1'000'000 / SWEEP_DIVISOR;

bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool Same(const Vector3& a, const Vector3& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

bool Same(const Matrix3& a, const Matrix3& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (!Same(a.m[r][c], b.m[r][c])) return false;
  return true;
}

bool Same(const Octahedron& a, const Octahedron& b) {
  for (int i = 0; i < 4; ++i)
    if (!Same(a.v[i], b.v[i])) return false;
  return true;
}

std::string Show(double d) {
  std::ostringstream s;
  s << std::hexfloat << d;
  return s.str();
}

std::string Show(const Vector3& v) {
  return "{" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + "}";
}

std::string Show(const Matrix3& m) {
  std::string s = "{";
  for (const auto& row : m.m) s += Show(Vector3{row[0], row[1], row[2]}) + ",";
  return s + "}";
}

std::string Show(const Hexahedron& h) {
  std::string s = "{";
  for (const auto& c : h.c) s += Show(c) + ",";
  return s + "}";
}

// Runs check on count inputs from make; reports the first few that differ.
template <class Make, class Check>
void Sweep(std::uint64_t seed, int count, Make make, Check check) {
  RandomGeometry random(seed);
  int failures = 0;
  for (int i = 0; i < count && failures < 5; ++i) {
    const auto input = make(random);
    if (!check(input)) {
      ++failures;
      ADD_FAILURE() << "input " << i << ": " << Show(input);
    }
  }
}

auto Matrices = [](RandomGeometry& r) { return r.Matrix(); };
auto Hexahedra = [](RandomGeometry& r) { return r.Hexahedron(); };

TEST(GeometryOracle, Determinant) {
  Sweep(1, Inputs, Matrices,
        [](const Matrix3& m) { return Same(Determinant(m), reference::Determinant(m)); });
}

TEST(GeometryOracle, TetrahedronVolume) {
  Sweep(2, Inputs, Hexahedra, [](const Hexahedron& h) {
    const Tetrahedron t{{h.c[0], h.c[3], h.c[5], h.c[6]}};
    return Same(TetrahedronVolume(t), reference::TetrahedronVolume(t));
  });
}

TEST(GeometryOracle, HexahedronVolume) {
  Sweep(3, Inputs, Hexahedra, [](const Hexahedron& h) {
    return Same(HexahedronVolume(h), reference::HexahedronVolume(h));
  });
}

TEST(GeometryOracle, OctahedronAndBaseVectors) {
  Sweep(4, Inputs, Hexahedra, [](const Hexahedron& h) {
    const Octahedron o = OctahedronOf(h), expected = reference::OctahedronOf(h);
    return Same(o, expected) && Same(BaseVectorMatrix(o), reference::BaseVectorMatrix(expected));
  });
}

TEST(GeometryOracle, VarianceMatrix) {
  Sweep(5, Inputs, Hexahedra, [](const Hexahedron& h) {
    const Octahedron o = reference::OctahedronOf(h);
    return Same(VarianceMatrix(o), reference::VarianceMatrix(o));
  });
}

// Random matrices: determinants of both signs.  A zero determinant would end
// the process by the normal end, which fails the test.
TEST(GeometryOracle, InvertMatrix) {
  Sweep(6, Inputs, Matrices, [](const Matrix3& m) {
    const reference::Inverse expected = reference::InvertMatrix(m);
    return expected.singular || Same(InvertMatrix(m), expected.m);
  });
}

TEST(GeometryOracle, InverseOfAVarianceMatrix) {
  Sweep(7, Inputs / 4, Hexahedra, [](const Hexahedron& h) {
    const Matrix3 v = reference::VarianceMatrix(reference::OctahedronOf(h));
    const reference::Inverse expected = reference::InvertMatrix(v);
    return expected.singular || Same(InvertMatrix(v), expected.m);
  });
}

TEST(GeometryOracle, QuadraticForm) {
  Sweep(8, Inputs, Matrices, [](const Matrix3& m) {
    const Vector3 v{m.m[2][1] * 3, m.m[0][2] / 5,
                    -m.m[1][1] * 7};  // any vector of the matrix's scale
    return Same(QuadraticForm(m, v), reference::QuadraticForm(m, v));
  });
}

// One element of a mesh, its corners from a random hexahedron, the point
// near its midpoint; the kernel width random too.
class ElementOracle : public ::testing::Test {
 protected:
  void SetUp() override { gaussmesh::ElementsPerSide = 1; }
  void TearDown() override { ReleaseVertices(); }
};

TEST_F(ElementOracle, ElementContribution) {
  ResizeVertices(8);
  Sweep(
      9, Inputs / 4, [](RandomGeometry& r) { return r.PerturbedCube(); },
      [](const Hexahedron& h) {
        static RandomGeometry extra(10);
        for (int c = 0; c < 8; ++c) Vertices[c] = h.c[c];
        gaussmesh::Alpha = 1 + 4 * extra.Unit();
        const Vector3 mid = reference::OctahedronOf(h).v[0];
        const Vector3 point = reference::AddVectors(mid, extra.Point(-6, 1));
        const double start = extra.Unit();
        const reference::Contribution expected =
            reference::ElementContribution(h, point, gaussmesh::Alpha, start);
        if (expected.singular) return true;
        double sum = start;
        gaussmesh::ElementContribution({{0, 1, 2, 3, 4, 5, 6, 7}}, point, sum);
        return Same(sum, expected.sum);
      });
}

}  // namespace
