// The values of the first 10^5 hexcheck reports against their references in
// MPFR: the hexahedra from a transcription of the generator, every printed
// value from the reference operations.  The program test that hashes the
// same reports' bytes rests on this agreement.
#include <gtest/gtest.h>
#include <bit>
#include <cstdint>

#include <rezirevi/ellipsoid.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/vectors.h>
#include <rezirevi/volumes.h>
#include "random_hexahedron.h"
#include "reference_geometry.h"

using namespace rezirevi;

namespace {

constexpr int Reports = 100'000 / SWEEP_DIVISOR;
constexpr int Shards = 4;

bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool Same(const Matrix3& a, const Matrix3& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (!Same(a.m[r][c], b.m[r][c])) return false;
  return true;
}

// The generator transcribed: state * 134775813 + 1 mod 2^32, each draw the
// state times 2^-32, three per corner (z, y, x), corners 0 to 7.
struct Draws {
  std::uint32_t state = 0;
  double Next() {
    state = state * 134775813u + 1u;
    return state * 0x1p-32;
  }
  Hexahedron Make(bool random) {
    Hexahedron h;
    for (int c = 0; c < 8; ++c) {
      h.c[c].z = Next();
      h.c[c].y = Next();
      h.c[c].x = Next();
      if (!random) h.c[c] = {double(c & 1), double((c >> 1) & 1), double((c >> 2) & 1)};
    }
    return h;
  }
};

// Report n's values, for n in [first, last).
void CheckReports(int first, int last) {
  Draws draws;
  hexcheck::RandomSeed = 0;
  int failures = 0;
  for (int n = 0; n < last && failures < 5; ++n) {
    const Hexahedron h = draws.Make(n != 0);
    const Hexahedron made = hexcheck::MakeHexahedron(n != 0);
    if (n < first) continue;
    for (int c = 0; c < 8; ++c)
      ASSERT_TRUE(Same(h.c[c].x, made.c[c].x) && Same(h.c[c].y, made.c[c].y) &&
                  Same(h.c[c].z, made.c[c].z))
          << "report " << n << " corner " << c;

    const reference::ReportValues expected = reference::Report(h);
    const Octahedron o = OctahedronOf(h);
    const Matrix3 b = BaseVectorMatrix(o), v = VarianceMatrix(o);
    const double db = Determinant(b);
    const ExtendedBits square = BitsOf(ToExtended(db) * db);
    bool same = Same(HexahedronVolume(h), expected.volume) && Same(b, expected.base) &&
                Same(v, expected.variance) && Same(Determinant(v), expected.variance_determinant) &&
                square.significand == expected.base_determinant_squared.significand &&
                square.sign_exponent == expected.base_determinant_squared.sign_exponent;
    ASSERT_FALSE(expected.singular) << "report " << n << " would end the run";
    const Matrix3 inverse = InvertMatrix(v);
    same = same && Same(inverse, expected.inverse);
    for (int i = 0; i < 3; ++i) {
      same = same && Same(QuadraticForm(inverse, o.v[i + 1]), expected.ellipse[i]) &&
             Same(QuadraticForm(inverse, ScaleVector(o.v[i + 1], -1.0)), expected.ellipse[i + 3]);
    }
    if (!same) {
      ++failures;
      ADD_FAILURE() << "report " << n << " differs from its reference";
    }
  }
}

class ReportOracle : public ::testing::TestWithParam<int> {};

TEST_P(ReportOracle, TheFirstReportsValues) {
  const int shard = GetParam();
  CheckReports(Reports * shard / Shards, Reports * (shard + 1) / Shards);
}

INSTANTIATE_TEST_SUITE_P(Quarters, ReportOracle, ::testing::Range(0, Shards));

}  // namespace
