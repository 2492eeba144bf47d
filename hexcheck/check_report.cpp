#include "check_report.h"

#include <string_view>

#include <rezirevi/ellipsoid.h>
#include <rezirevi/io_error.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/output.h>
#include <rezirevi/printers.h>
#include "random_hexahedron.h"

namespace hexcheck::inline REZIREVI_VARIANT {

using namespace rezirevi;

namespace {

void WriteTitle(std::string_view title) {
  WriteLabel(title);
  EndLine();
  IoCheck();
}

void WriteValueLine(Extended value) {
  WriteReal(value);
  EndLine();
  IoCheck();
}

void WriteVolumeSection(const Hexahedron& hexahedron) {
  WriteTitle("Volume of Hexahedron");
  WriteValueLine(HexahedronVolume(hexahedron));
}

// det V = (det B)^2, since V = B B^T.
void WriteDeterminantSection(const Matrix3& b, const Matrix3& v) {
  WriteTitle("Determinants Theorem");
  const double db = Determinant(b);
  // The square stays extended: all 64 bits of its significand are
  // formatted, and in many reports its last printed digit depends on them.
  const Extended db_squared = ToExtended(db) * db;
  const double dv = Determinant(v);
  WriteReal(dv);
  WriteLabel(" = ");
  WriteReal(db_squared);
  EndLine();
  IoCheck();
}

// The ellipsoid through the six octahedron vertices: every value is 1 up to
// rounding, and the form at -b equals the form at b exactly.
void WriteEllipseSection(const Matrix3& inverse, const Octahedron& octahedron) {
  WriteTitle("Ellipse at Octahedron Vertices");
  for (int i = 1; i <= 3; ++i) WriteValueLine(QuadraticForm(inverse, octahedron.v[i]));
  for (int i = 1; i <= 3; ++i) {
    const Vector3 negated = ScaleVector(octahedron.v[i], -1.0);
    WriteValueLine(QuadraticForm(inverse, negated));
  }
}

}  // namespace

void CheckHexahedron(bool isRandom) { WriteReport(MakeHexahedron(isRandom)); }

void WriteReport(const Hexahedron& hexahedron) {
  WriteVolumeSection(hexahedron);

  const Octahedron octahedron = OctahedronOf(hexahedron);
  WriteTitle("Octahedron Midpoint");

  const Matrix3 b = BaseVectorMatrix(octahedron);
  WriteTitle("Matrix of Base vectors");
  WriteMatrix(b);

  Matrix3 v = VarianceMatrix(octahedron);
  WriteTitle("Matrix of Variances");
  WriteMatrix(v);

  WriteDeterminantSection(b, v);

  // Inverted before its title is written: a singular matrix ends the
  // program after the determinant line.
  v = InvertMatrix(v);
  WriteTitle("Inverse Matrix of Variances");
  WriteMatrix(v);

  WriteEllipseSection(v, octahedron);
}

}  // namespace hexcheck
