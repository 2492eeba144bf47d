#include <rezirevi/printers.h>

#include <rezirevi/io_error.h>
#include <rezirevi/output.h>
#include <rezirevi/real_form.h>

namespace rezirevi::inline REZIREVI_VARIANT {

void WriteVector(Vector3 v) {
  const double values[3] = {v.x, v.y, v.z};
  char text[3][DefaultRealFormLength];
  FormatDefaultReals(values, 3, text[0]);
  WriteCharacter('(');
  WriteFormattedReal(text[0]);
  WriteCharacter(',');
  WriteFormattedReal(text[1]);
  WriteCharacter(',');
  WriteFormattedReal(text[2]);
  WriteCharacter(')');
  EndLine();
  IoCheck();
}

void WriteMatrix(const Matrix3& m) {
  double values[9];
  for (int i = 0; i < 9; ++i) values[i] = m.m[i / 3][i % 3];
  char text[3][3][DefaultRealFormLength];
  FormatDefaultReals(values, 9, text[0][0]);
  for (const auto& row : text) {
    for (const char* value : row) {
      WriteFormattedReal(value);
      WriteLabel("  ");
      Flush();
      IoCheck();
    }
    EndLine();
    IoCheck();
  }
}

}  // namespace rezirevi::inline REZIREVI_VARIANT
