// Vectors, determinants, volumes, the octahedron frame and the ellipsoid.
#include <gtest/gtest.h>
#include <cmath>

#include <rezirevi/ellipsoid.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/vectors.h>
#include <rezirevi/volumes.h>
#include "random_hexahedron.h"

using namespace rezirevi;

namespace {

// The vectors become rows, not columns, which matters wherever a test uses a matrix that is not
// symmetric.
Matrix3 Rows(Vector3 a, Vector3 b, Vector3 c) {
  return Matrix3{{{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}}};
}

Matrix3 Diagonal(double a, double b, double c) { return Rows({a, 0, 0}, {0, b, 0}, {0, 0, c}); }

// EXPECT_EQ takes 0 and -0 as equal, so the sign is compared separately. With both checks a zero
// off the diagonal must also have the expected sign.
void ExpectSameBits(const Matrix3& actual, const Matrix3& expected) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(actual.m[r][c], expected.m[r][c]) << "element " << r << "," << c;
      EXPECT_EQ(std::signbit(actual.m[r][c]), std::signbit(expected.m[r][c]))
          << "sign of element " << r << "," << c;
    }
}

// Compares values only: a component of -0 passes for 0 here, unlike in ExpectSameBits.
void ExpectSameVector(Vector3 a, Vector3 b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

// Corner k at (sx b0, sy b1, sz b2) + offset.
Hexahedron Box(double sx, double sy, double sz, Vector3 offset = {0, 0, 0}) {
  // Bit 0 of k selects x, bit 1 y and bit 2 z. Corner 5, binary 101, of Box(2, 3, 4) is (2, 0, 4).
  Hexahedron h;
  for (int k = 0; k < 8; ++k)
    h.c[k] = MakeVector(offset.x + sx * (k & 1), offset.y + sy * ((k >> 1) & 1),
                        offset.z + sz * ((k >> 2) & 1));
  return h;
}

TEST(Vectors, ComponentwiseAndAssignableOverAnArgument) {
  ExpectSameVector(SubtractVectors({1, 2, 3}, {0.5, 0.5, 0.5}), {0.5, 1.5, 2.5});
  ExpectSameVector(SubtractVectors({0.5, 0.5, 0.5}, {1, 2, 3}), {-0.5, -1.5, -2.5});
  Vector3 s{1, 2, 3};
  // The result goes back into the vector that is both arguments. Had a component been overwritten
  // before it was read, the sum would not be twice the original.
  s = AddVectors(s, s);
  ExpectSameVector(s, {2, 4, 6});
  ExpectSameVector(ScaleVector({1, -2, 0.5}, -1), {-1, 2, -0.5});
}

// 1 + (2^-53 + 2^-105) rounds to 1 + 2^-53 at 64 bits, a tie at 53 bits
// that goes to even: 1.  Rounded directly to 53 bits it is 1 + 2^-52.
TEST(Vectors, RoundedOnceFromTheExtendedResult) {
  // b is the next double above 2^-53, so it is held exactly and the only roundings are those of
  // the sum.
  const double a = 1, b = 0x1p-53 + 0x1p-105;
  EXPECT_EQ(AddVectors({a, a, a}, {b, b, b}).x, 1.0);
  EXPECT_NE(a + b, 1.0);  // what a plain double sum gives
}

TEST(Determinant, KnownMatrices) {
  EXPECT_EQ(Determinant(Diagonal(1, 1, 1)), 1);
  EXPECT_EQ(Determinant(Rows({1, 2, 3}, {4, 5, 6}, {7, 8, 10})), -3);
  // Two equal rows make the determinant zero. The sign is checked as well, because -0 would pass
  // the comparison with 0.
  const double singular = Determinant(Rows({1, 2, 3}, {1, 2, 3}, {7, 8, 10}));
  EXPECT_EQ(singular, 0);
  EXPECT_FALSE(std::signbit(singular));
  // Extended intermediates: with every step in doubles this is 0.306.
  EXPECT_EQ(Determinant(Rows({0.1, 0.1, 1.3}, {0.9, 0.1, 0.7}, {1.3, 0.4, 0.7})),
            0.30600000000000005);
}

TEST(Volumes, TetrahedraAndHexahedra) {
  const double sixth = 1.0 / 6;
  EXPECT_EQ(TetrahedronVolume({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), sixth);
  // Swapping two corners reverses the orientation, and the volume must stay positive.
  EXPECT_EQ(TetrahedronVolume({{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}), sixth);
  // All four corners lie in the plane z = 0.
  const double flat = TetrahedronVolume({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}});
  EXPECT_EQ(flat, 0);
  EXPECT_FALSE(std::signbit(flat));

  // Rounded after every tetrahedron: 1 - 2^-53, not 1.
  EXPECT_EQ(HexahedronVolume(Box(1, 1, 1)), 1 - 0x1p-53);
  // Unlike the unit cube's, this volume comes out exact in spite of the rounding after each
  // tetrahedron.
  EXPECT_EQ(HexahedronVolume(Box(2, 3, 4)), 24);
  Hexahedron folded = Box(1, 1, 1);
  // Corner 3 moves from (1, 1, 0) onto corner 7 at (1, 1, 1). A tetrahedron that uses both becomes
  // flat and adds nothing, and the volume falls to 2/3.
  folded.c[3] = folded.c[7];
  EXPECT_EQ(HexahedronVolume(folded), 0.6666666666666666);
}

TEST(Octahedron, UnitCubeItsTranslateAndABox) {
  // v[0] is the midpoint; v[1] to v[3] run from it to the octahedron's vertices and are half an
  // edge long. Their squares give the variances, 0.5 * 0.5 = 0.25, and the determinants follow
  // suit: 0.125 * 0.125 = 0.015625.
  const Octahedron unit = OctahedronOf(Box(1, 1, 1));
  ExpectSameVector(unit.v[0], {0.5, 0.5, 0.5});
  ExpectSameVector(unit.v[1], {0.5, 0, 0});
  ExpectSameVector(unit.v[2], {0, 0.5, 0});
  ExpectSameVector(unit.v[3], {0, 0, 0.5});
  ExpectSameBits(BaseVectorMatrix(unit), Diagonal(0.5, 0.5, 0.5));
  EXPECT_EQ(Determinant(BaseVectorMatrix(unit)), 0.125);
  ExpectSameBits(VarianceMatrix(unit), Diagonal(0.25, 0.25, 0.25));
  EXPECT_EQ(Determinant(VarianceMatrix(unit)), 0.015625);

  // The midpoint moves, nothing else: it never enters the variance.
  const Octahedron moved = OctahedronOf(Box(1, 1, 1, {10, 20, 30}));
  ExpectSameVector(moved.v[0], {10.5, 20.5, 30.5});
  for (int j = 1; j <= 3; ++j) ExpectSameVector(moved.v[j], unit.v[j]);
  ExpectSameBits(VarianceMatrix(moved), VarianceMatrix(unit));

  // Three different edges would expose swapped axes, which a cube hides. Powers of two keep each
  // step exact: half edges 1, 2, 4, variances 1, 4, 16, inverses 1, 0.25, 0.0625.
  const Octahedron box = OctahedronOf(Box(2, 4, 8));
  ExpectSameVector(box.v[1], {1, 0, 0});
  ExpectSameVector(box.v[2], {0, 2, 0});
  ExpectSameVector(box.v[3], {0, 0, 4});
  ExpectSameBits(VarianceMatrix(box), Diagonal(1, 4, 16));
  ExpectSameBits(InvertMatrix(VarianceMatrix(box)), Diagonal(1, 0.25, 0.0625));
}

TEST(Variance, ExactlySymmetricForARandomHexahedron) {
  // The seed is global and other tests move it, so it is reset before drawing.
  hexcheck::RandomSeed = 0;
  // The cube is thrown away; the call is there for its draws, which bring the generator to the
  // hexahedron of the second report.
  hexcheck::MakeHexahedron(false);
  const Matrix3 v = VarianceMatrix(OctahedronOf(hexcheck::MakeHexahedron(true)));
  EXPECT_EQ(v.m[1][0], v.m[0][1]);
  EXPECT_EQ(v.m[2][0], v.m[0][2]);
  EXPECT_EQ(v.m[2][1], v.m[1][2]);
  // The second report's matrix, to the printed digits.
  EXPECT_NEAR(v.m[0][0], 3.98646672879503e-2, 1e-16);
  // The tolerance of 1e-16 is one unit in the last printed digit, while the symmetry above is
  // exact.
  EXPECT_NEAR(v.m[1][2], -2.08796074831192e-2, 1e-16);
}

TEST(Inverse, KnownMatricesAndTheTransposition) {
  ExpectSameBits(InvertMatrix(Diagonal(1, 1, 1)), Diagonal(1, 1, 1));
  ExpectSameBits(InvertMatrix(Diagonal(0.25, 0.25, 0.25)), Diagonal(4, 4, 4));
  // The determinant is -3 and the first cofactor 5 * 10 - 6 * 8 = 2, which gives the first
  // element, -2/3.
  ExpectSameBits(InvertMatrix(Rows({1, 2, 3}, {4, 5, 6}, {7, 8, 10})),
                 Rows({-0.6666666666666666, -1.3333333333333333, 1},
                      {-0.6666666666666666, 3.6666666666666665, -2}, {1, -2, 1}));
  // Not symmetric: shows that the cofactors are transposed.
  ExpectSameBits(InvertMatrix(Rows({1, 2, 0}, {0, 1, 0}, {0, 0, 1})),
                 Rows({1, -2, 0}, {0, 1, 0}, {0, 0, 1}));
}

TEST(QuadraticForm, OneAtTheOctahedronVerticesOfTheUnitCube) {
  const Octahedron unit = OctahedronOf(Box(1, 1, 1));
  // The inverse is diagonal with 4 throughout, so a vertex at distance 0.5 gives 4 * 0.25 = 1. The
  // opposite vertex gives the same, as the sign is squared away.
  const Matrix3 inverse = InvertMatrix(VarianceMatrix(unit));
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(QuadraticForm(inverse, unit.v[j]), 1);
    EXPECT_EQ(QuadraticForm(inverse, ScaleVector(unit.v[j], -1)), 1);
  }
  const double zero = QuadraticForm(Rows({1, 2, 3}, {4, 5, 6}, {7, 8, 10}), {0, 0, 0});
  EXPECT_EQ(zero, 0);
  EXPECT_FALSE(std::signbit(zero));
  // With a vector of ones the form is the sum of the elements: 1 + 4 + 16 = 21.
  EXPECT_EQ(QuadraticForm(Diagonal(1, 4, 16), {1, 1, 1}), 21);
}

TEST(RandomGenerator, DrawsAndTheFirstRandomHexahedron) {
  hexcheck::RandomSeed = 0;
  // Draws are multiples of 2^-32, and the first one from seed 0 is a single such step.
  EXPECT_EQ(RoundToDouble(hexcheck::NextRandom()), 0x1p-32);
  EXPECT_EQ(RoundToDouble(hexcheck::NextRandom()), 0.031379939522594213);
  EXPECT_EQ(RoundToDouble(hexcheck::NextRandom()), 0.8610484672244638);
  // Draws 4 to 24 complete one hexahedron, eight corners of three coordinates. The seed reached
  // here is the one that MakeHexahedron must leave behind below.
  for (int i = 4; i <= 24; ++i) hexcheck::NextRandom();
  EXPECT_EQ(hexcheck::RandomSeed, 1317014376u);

  hexcheck::RandomSeed = 0;
  const Hexahedron unit = hexcheck::MakeHexahedron(false);
  EXPECT_EQ(hexcheck::RandomSeed, 1317014376u);  // 24 draws used up all the same
  for (int k = 0; k < 8; ++k)
    ExpectSameVector(unit.c[k], {double(k & 1), double((k >> 1) & 1), double((k >> 2) & 1)});
  const Hexahedron first = hexcheck::MakeHexahedron(true);
  // The coordinates are written as 32-bit integers times 2^-32, which a double holds exactly, so
  // they can be compared without a tolerance.
  ExpectSameVector(first.c[0], {2001542631 * 0x1p-32, 1415176494 * 0x1p-32, 698472713 * 0x1p-32});
  ExpectSameVector(first.c[7], {2794553296 * 0x1p-32, 3326357699 * 0x1p-32, 41442138 * 0x1p-32});
  EXPECT_EQ(HexahedronVolume(first), 0.047145300389577947);
}

}  // namespace
