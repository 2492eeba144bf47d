// Every geometry operation against its reference in MPFR, bit for bit, on
// random inputs with full 53-bit coordinates, and on the named inputs that
// showed a slip in the order of operations.
#include <gtest/gtest.h>
#include <bit>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include <rezirevi/ellipsoid.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/vectors.h>
#include <rezirevi/vertices.h>
#include <rezirevi/volumes.h>
#include "element_contribution.h"
#include "mesh_run.h"
#include "random_geometry.h"
#include "reference_geometry.h"

using namespace rezirevi;
using testing_support::RandomGeometry;

namespace {

// SWEEP_DIVISOR shortens every sweep in this file at once. The division is an integer one, and
// some sweeps divide again by 2, 4 or 8: a count that reaches 0 runs no input and still passes.
constexpr int Inputs = 1'000'000 / SWEEP_DIVISOR;

// Equality of the bits, not of the values: 0 and -0 differ here although == takes them as equal,
// and a NaN equals itself when its payload is the same.
bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A difference in the sign of a zero in one component is enough to make two vectors differ.
bool Same(const Vector3& a, const Vector3& b) {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

bool Same(const Matrix3& a, const Matrix3& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (!Same(a.m[r][c], b.m[r][c])) return false;
  return true;
}

// The midpoint in v[0] and the three vectors after it all count.
bool Same(const Octahedron& a, const Octahedron& b) {
  for (int i = 0; i < 4; ++i)
    if (!Same(a.v[i], b.v[i])) return false;
  return true;
}

// Hexadecimal floating point prints a double exactly, so a failing input can be copied from the
// report into the tables of decisive inputs below without losing a bit.
std::string Show(double d) {
  std::ostringstream s;
  s << std::hexfloat << d;
  return s.str();
}

std::string Show(const Vector3& v) {
  return "{" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + "}";
}

// Each row borrows the vector's form. The comma left after the last row is allowed in a C++
// initializer, so the text can be pasted as it is.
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
  // One generator serves the whole sweep and each input advances it. Input i is therefore reached
  // again only by running the same seed from the start, not by seeding with i.
  RandomGeometry random(seed);
  int failures = 0;
  // The loop gives up at the fifth failure, so an operation that is wrong everywhere does not
  // print a million inputs.
  for (int i = 0; i < count && failures < 5; ++i) {
    const auto input = make(random);
    if (!check(input)) {
      ++failures;
      // ADD_FAILURE records the failure and goes on, unlike a FAIL, which would return at the
      // first one.
      ADD_FAILURE() << "input " << i << ": " << Show(input);
    }
  }
}

auto Matrices = [](RandomGeometry& r) { return r.Matrix(); };

TEST(GeometryOracle, Determinant) {
  Sweep(1, Inputs, Matrices,
        [](const Matrix3& m) { return Same(Determinant(m), reference::Determinant(m)); });
}

// Random matrices: determinants of both signs.  A zero determinant would end
// the process by the normal end, which fails the test.
TEST(GeometryOracle, InvertMatrix) {
  // The order around || matters: a singular reference answers true before the library's
  // InvertMatrix is called on that matrix.
  Sweep(6, Inputs, Matrices, [](const Matrix3& m) {
    const reference::Inverse expected = reference::InvertMatrix(m);
    return expected.singular || Same(InvertMatrix(m), expected.m);
  });
}

TEST(GeometryOracle, QuadraticForm) {
  Sweep(8, Inputs, Matrices, [](const Matrix3& m) {
    // The vector is derived from the matrix and not drawn, so the matrix printed by Sweep is
    // enough to repeat a failure.
    const Vector3 v{m.m[2][1] * 3, m.m[0][2] / 5, -m.m[1][1] * 7};  // of the matrix's scale
    return Same(QuadraticForm(m, v), reference::QuadraticForm(m, v));
  });
}

// The operations on hexahedra, half of the inputs cubes with perturbed
// corners and half arbitrary eight corners, each half a test of its own.
enum class Kind { perturbed_cubes, arbitrary_corners };

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of Kind.
void PrintTo(Kind kind, std::ostream* out) {
  *out << (kind == Kind::perturbed_cubes ? "perturbed cubes" : "arbitrary corners");
}

class HexahedronOracle : public ::testing::TestWithParam<Kind> {
 protected:
  // Splits one seed and one count between the two kinds. Seed 3 becomes 6 for the perturbed cubes
  // and 7 for the arbitrary corners, and each kind runs half of count, so the two instances
  // together cover what the caller asked for. Doubling keeps different seeds passed to Run from
  // meeting.
  template <class Check>
  void Run(std::uint64_t seed, int count, Check check) {
    const Kind kind = GetParam();
    Sweep(
        2 * seed + (kind == Kind::perturbed_cubes ? 0 : 1), count / 2,
        [kind](RandomGeometry& r) {
          return kind == Kind::perturbed_cubes ? r.PerturbedCube() : r.ArbitraryCorners();
        },
        check);
  }
};

TEST_P(HexahedronOracle, TetrahedronVolume) {
  Run(2, Inputs, [](const Hexahedron& h) {
    // The numbers 0, 3, 5 and 6 differ from one another in two binary digits. With one coordinate
    // per digit, no two of these corners share an edge of the cube.
    const Tetrahedron t{{h.c[0], h.c[3], h.c[5], h.c[6]}};
    return Same(TetrahedronVolume(t), reference::TetrahedronVolume(t));
  });
}

TEST_P(HexahedronOracle, HexahedronVolume) {
  Run(3, Inputs, [](const Hexahedron& h) {
    return Same(HexahedronVolume(h), reference::HexahedronVolume(h));
  });
}

TEST_P(HexahedronOracle, OctahedronAndBaseVectors) {
  Run(4, Inputs, [](const Hexahedron& h) {
    // The matrices are compared only once the octahedra agree bit for bit. Both sides then start
    // from the same input, and a difference in the matrix is the matrix's own.
    const Octahedron o = OctahedronOf(h), expected = reference::OctahedronOf(h);
    return Same(o, expected) && Same(BaseVectorMatrix(o), reference::BaseVectorMatrix(expected));
  });
}

// The library's own octahedron as the input, held against its reference
// above.
TEST_P(HexahedronOracle, VarianceMatrix) {
  Run(5, Inputs, [](const Hexahedron& h) {
    const Octahedron o = OctahedronOf(h);
    return Same(VarianceMatrix(o), reference::VarianceMatrix(o));
  });
}

TEST_P(HexahedronOracle, InverseOfAVarianceMatrix) {
  // Run halves the count once more, so each kind inverts an eighth of Inputs: 125,000 matrices
  // with a divisor of 1. Both sides invert the library's variance matrix, which keeps a slip in
  // that matrix out of this test.
  Run(7, Inputs / 4, [](const Hexahedron& h) {
    const Matrix3 v = VarianceMatrix(OctahedronOf(h));
    const reference::Inverse expected = reference::InvertMatrix(v);
    return expected.singular || Same(InvertMatrix(v), expected.m);
  });
}

// The empty first argument leaves the test names without a prefix. The last argument supplies the
// suffix, which may hold only letters, digits and underscores, so the text with spaces from
// PrintTo would not do.
INSTANTIATE_TEST_SUITE_P(, HexahedronOracle,
                         ::testing::Values(Kind::perturbed_cubes, Kind::arbitrary_corners),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::perturbed_cubes ? "PerturbedCubes"
                                                                      : "ArbitraryCorners";
                         });

// One element of a mesh, its corners from a random hexahedron, the point
// near its midpoint; the kernel width random too.  10^6 elements in four
// quarters.
class ElementOracle : public ::testing::TestWithParam<int> {
 protected:
  // The mesh state is global. One element per side goes with the eight vertices that the test
  // allocates, and TearDown gives them back even when an assertion has ended the test early.
  void SetUp() override { gaussmesh::ElementsPerSide = 1; }
  void TearDown() override { ReleaseVertices(); }
};

TEST_P(ElementOracle, ElementContribution) {
  ASSERT_TRUE(ResizeVertices(8));
  // A second generator supplies everything but the hexahedron, so the hexahedra do not depend on
  // how many numbers the check draws. A failure prints the hexahedron alone; to get its width,
  // point and start again, rerun the quarter from its first input.
  RandomGeometry extra(100 + GetParam());
  Sweep(
      10 + GetParam(), Inputs / 4, [](RandomGeometry& r) { return r.PerturbedCube(); },
      [&extra](const Hexahedron& h) {
        // Corner c goes to vertex c, which is what the indices 0 to 7 in the call below rely on.
        for (int c = 0; c < 8; ++c) Vertices[c] = h.c[c];
        gaussmesh::Alpha = 1 + 4 * extra.Unit();
        const Vector3 mid = OctahedronOf(h).v[0];  // any point near the element will do
        const Vector3 point = reference::AddVectors(mid, extra.Point(-6, 1));
        // A start other than zero brings the addition to the running sum into the comparison, and
        // not just the element's share.
        const double start = extra.Unit();
        const reference::Contribution expected =
            reference::ElementContribution(h, point, gaussmesh::Alpha, start);
        // This return comes after all draws from extra, so a skipped element does not shift the
        // values of the ones that follow.
        if (expected.singular) return true;
        double sum = start;
        gaussmesh::ElementContribution({{0, 1, 2, 3, 4, 5, 6, 7}}, point, sum);
        return Same(sum, expected.sum);
      });
}

// Range excludes its end: the parameters 0 to 3 give the seeds 10 to 13 for the hexahedra and 100
// to 103 for the rest.
INSTANTIATE_TEST_SUITE_P(Quarters, ElementOracle, ::testing::Range(0, 4));

// Inputs of the sweeps above that showed a slip in the order of operations,
// each against every operation it feeds: they hold the slips on a reduced
// sweep too.
struct NamedHexahedron {
  // The name states the rule of order that the input decides, and is printed when a check on it
  // fails.
  const char* name;
  Hexahedron h;
};

// The coordinates are hexadecimal literals because the outcome hangs on the last bits; a shortened
// decimal could round to a neighbouring double and no longer tell the orders apart.
const NamedHexahedron DecisiveHexahedra[] = {
    {"the midpoint's sum rounded after every corner",
     {{{-0x1.da69632cbc104p-6, 0x1.496be6cbaa4c2p-11, 0x1.8a7202154b2dap-5},
       {0x1.ebb6c2a2a4028p-6, -0x1.8bdf396a004efp-5, 0x1.4f504d13fbc1p-6},
       {0x1.1f3447d801ab1p-12, -0x1.6626a9d29485cp-11, -0x1.5a4c183cfc8d7p-12},
       {0x1.456a44d7334e4p-6, -0x1.7eea06154147ap-7, -0x1.b2e810d6bf472p-5},
       {0x1.fcb9a8ac5bc5ep-9, -0x1.3fe085f2b898p-5, -0x1.0ae96125da7b8p-5},
       {-0x1.6c0ecc382b422p-12, 0x1.f90c429ccf0afp-12, -0x1.2edc216f7bdd7p-7},
       {-0x1.4fe10e80022b9p-5, -0x1.c4bc3217bdd8ep-12, -0x1.869c6ca30383ap-6},
       {0x1.ff8f25289c6bbp-9, 0x1.3e5b6eb18f47cp-7, 0x1.dd359e5342f04p-5}}}},
    {"the middle corners of each tetrahedron in table order",
     {{{0x1.e1dcba19f715dp-4, 0x1.c451e6bd0be9p-3, -0x1.f09ed38fcdeb2p-5},
       {0x1.b5241a86a2f44p-5, 0x1.01337f68516e2p-5, -0x1.08d1a005f4b9ep-5},
       {0x1.230371afb44e6p-6, 0x1.9bb9e7e759614p-7, -0x1.2a9a06bc1fe48p-6},
       {-0x1.a89e397f6f8d9p-4, 0x1.1571539dd9d7p-5, 0x1.aa2efa1251defp-4},
       {-0x1.5e5a3d3b0258ep-5, -0x1.b30e15f6971dp-7, 0x1.08bfc1889905p-4},
       {-0x1.ef3142c16d033p-8, -0x1.200b5401b50f2p-9, 0x1.ffb6c6e6ce552p-6},
       {-0x1.8bb36d41d2ddp-3, 0x1.59c60865b6682p-9, 0x1.b230b234124f8p-3},
       {-0x1.afedfbee28b6ap-5, -0x1.636b128cdaf74p-9, 0x1.b225f7c9c4066p-7}}}},
};

struct NamedMatrix {
  const char* name;
  Matrix3 m;
};

// The first two entries are decided by rounding, the last by sign: its determinant is 2 + 4 - 9 =
// -3, so a test for singularity that asked for a value above zero would reject it.
const NamedMatrix DecisiveMatrices[] = {
    {"p5 as (m11 m02) m20",
     {{{-0x1.35ae7c0d9a2ebp-3, 0x1.59efa0004f9d4p-2, 0x1.62c7063778f12p-2},
       {-0x1.8020f5495941bp-5, 0x1.ef8d14fd93557p-3, -0x1.0b74c98f3590ap-2},
       {0x1.1f10db9dffa78p-3, -0x1.df423f96de00ep-2, 0x1.84c4fd6717c0dp-4}}}},
    {"p2 as (m01 m12) m20",
     {{{-0x1.bc99271fb1e98p-3, 0x1.11f21324442abp-4, 0x1.db660fc0bb1bp-7},
       {-0x1.fd575254325ffp-1, -0x1.062d6f8816e0fp-3, 0x1.7215bc4030d02p-2},
       {-0x1.bd1c72c80d6f7p-2, -0x1.7cb6d4e329f2cp-6, 0x1.15f575ac6da6dp-3}}}},
    {"a negative determinant is no singular matrix", {{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}}},
};

TEST(GeometryOracle, DecisiveInputs) {
  for (const auto& [name, h] : DecisiveHexahedra) {
    EXPECT_TRUE(Same(HexahedronVolume(h), reference::HexahedronVolume(h))) << name;
    // Each tetrahedron is also checked alone, since a slip in the last bit of one can disappear
    // when volumes are added and rounded.
    for (const auto& row : HexahedronTetrahedra) {
      const Tetrahedron t{{h.c[row[0]], h.c[row[1]], h.c[row[2]], h.c[row[3]]}};
      EXPECT_TRUE(Same(TetrahedronVolume(t), reference::TetrahedronVolume(t))) << name;
    }
    const Octahedron o = OctahedronOf(h), expected = reference::OctahedronOf(h);
    EXPECT_TRUE(Same(o, expected)) << name;
    // The reference works from its own octahedron here, so the whole chain from corners to
    // variances is compared, while the sweep feeds both sides the library's octahedron.
    EXPECT_TRUE(Same(VarianceMatrix(o), reference::VarianceMatrix(expected))) << name;
  }
  for (const auto& [name, m] : DecisiveMatrices) {
    EXPECT_TRUE(Same(Determinant(m), reference::Determinant(m))) << name;
    const reference::Inverse expected = reference::InvertMatrix(m);
    // ASSERT and not EXPECT: on a singular matrix the test must stop before the library's
    // InvertMatrix is called.
    ASSERT_FALSE(expected.singular) << name;
    EXPECT_TRUE(Same(InvertMatrix(m), expected.m)) << name;
  }
}

}  // namespace
