// Every geometry operation of the library once more, in MPFR: written step
// by step from the order of operations that each must follow, every
// intermediate an extended value of the oracle and every stored value a
// double rounded by it.  The tests hold the library against these bit for
// bit.
#pragma once

#include <rezirevi/extended_bits.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/vectors.h>
#include <rezirevi/volumes.h>
#include "mpfr_real.h"

namespace reference {

using rezirevi::Hexahedron;
using rezirevi::Matrix3;
using rezirevi::Octahedron;
using rezirevi::Tetrahedron;
using rezirevi::Vector3;

Vector3 AddVectors(const Vector3& a, const Vector3& b);
Vector3 SubtractVectors(const Vector3& a, const Vector3& b);
Vector3 ScaleVector(const Vector3& v, double f);

double Determinant(const Matrix3& m);
double TetrahedronVolume(const Tetrahedron& t);
double HexahedronVolume(const Hexahedron& h);

Octahedron OctahedronOf(const Hexahedron& h);
Matrix3 BaseVectorMatrix(const Octahedron& o);
Matrix3 VarianceMatrix(const Octahedron& o);

// The inverse, or singular when the determinant is zero (the library ends
// the program there).
struct Inverse {
  bool singular;
  Matrix3 m;
};
Inverse InvertMatrix(const Matrix3& m);

double QuadraticForm(const Matrix3& m, const Vector3& v);

// e^x correctly rounded into the x87 format (MPFR's exponential).
oracle::Real Exponential(const oracle::Real& x);
// pi correctly rounded to 64 bits.
oracle::Real Pi();

// sum plus the share of the element with corners h at point, for the kernel
// width alpha: the new sum.  Singular when the variance matrix is.
struct Contribution {
  bool singular;
  double sum;
};
Contribution ElementContribution(const Hexahedron& h, const Vector3& point, double alpha,
                                 double sum);

// Every value that a check report prints, in the order it prints them.
struct ReportValues {
  double volume;
  Matrix3 base;
  Matrix3 variance;
  double variance_determinant;
  rezirevi::ExtendedBits base_determinant_squared;  // kept extended
  bool singular;                                    // the report ends there
  Matrix3 inverse;
  double ellipse[6];
};
ReportValues Report(const Hexahedron& h);

}  // namespace reference
