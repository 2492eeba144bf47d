#include <rezirevi/printers.h>

#include <rezirevi/io_error.h>
#include <rezirevi/output.h>

namespace rezirevi::inline REZIREVI_VARIANT {

void WriteVector(Vector3 v) {
  WriteCharacter('(');
  WriteReal(v.x);
  WriteCharacter(',');
  WriteReal(v.y);
  WriteCharacter(',');
  WriteReal(v.z);
  WriteCharacter(')');
  EndLine();
  IoCheck();
}

void WriteMatrix(Matrix3 m) {
  for (const auto& row : m.m) {
    for (double value : row) {
      WriteReal(value);
      WriteLabel("  ");
      Flush();
      IoCheck();
    }
    EndLine();
    IoCheck();
  }
}

}  // namespace rezirevi
