#include "check_report.h"

#include <string_view>

#include <rezirevi/ellipsoid.h>
#include <rezirevi/io_error.h>
#include <rezirevi/octahedron.h>
#include <rezirevi/output.h>
#include <rezirevi/printers.h>
#include <rezirevi/real_form.h>
#include "random_hexahedron.h"

namespace hexcheck::inline REZIREVI_VARIANT {

using namespace rezirevi;

namespace {

void WriteTitle(std::string_view title) {
  WriteLineOf(title.data(), title.size());
  IoCheck();
}

void WriteFormattedLine(const char* text) {
  WriteLineOf(text, DefaultRealFormLength);
  IoCheck();
}

void WriteValueLine(double value) {
  char text[DefaultRealFormLength];
  FormatDefaultReal(value, text);
  WriteFormattedLine(text);
}

void WriteVolumeSection(const Hexahedron& hexahedron) {
  WriteTitle("Volume of Hexahedron");
  WriteValueLine(HexahedronVolume(hexahedron));
}

// det V = (det B)^2, since V = B B^T.  Returns det V, which the inverse
// divides by.
double WriteDeterminantSection(const Matrix3& b, const Matrix3& v) {
  WriteTitle("Determinants Theorem");
  const double db = Determinant(b);
  // The square stays extended: all 64 bits of its significand are
  // formatted, and in many reports its last printed digit depends on them.
  const Extended db_squared = ToExtended(db) * db;
  const double dv = Determinant(v);
  char text[2][DefaultRealFormLength];
  FormatDefaultReal(dv, text[0]);
  FormatDefaultReal(db_squared, text[1]);
  WriteFormattedReal(text[0]);
  WriteLabel(" = ");
  WriteFormattedReal(text[1]);
  EndLine();
  IoCheck();
  return dv;
}

// The ellipsoid through the six octahedron vertices: every value is 1 up to
// rounding.  The form at -b equals the form at b bit for bit (every product
// changes sign twice, and a zero sum is +0 either way), so the last three
// lines repeat the first three.  Each form is computed after the line
// before it is written: a trap in one ends the report after that line.
void WriteEllipseSection(const Matrix3& inverse, const Octahedron& octahedron) {
  WriteTitle("Ellipse at Octahedron Vertices");
  char text[3][DefaultRealFormLength];
  for (int i = 0; i < 3; ++i) {
    FormatDefaultReal(QuadraticForm(inverse, octahedron.v[i + 1]), text[i]);
    WriteFormattedLine(text[i]);
  }
  for (const char* value : text) WriteFormattedLine(value);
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

  const Matrix3 v = VarianceMatrix(octahedron);
  WriteTitle("Matrix of Variances");
  WriteMatrix(v);

  const double dv = WriteDeterminantSection(b, v);

  // Inverted before its title is written: a singular matrix ends the
  // program after the determinant line.  Its determinant is the one just
  // printed.
  const Matrix3 inverse = InvertMatrix(v, dv);
  WriteTitle("Inverse Matrix of Variances");
  WriteMatrix(inverse);

  WriteEllipseSection(inverse, octahedron);
}

}  // namespace hexcheck
