/*
 * Formats every value of a vector or matrix before writing any, then passes the text to the output
 * buffer. A matrix goes row by row, each row placed whole when it fits, else value by value.
 */
#include <rezirevi/printers.h>

#include <cstring>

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

void WriteMatrixRow(const char text[3][DefaultRealFormLength]) {
  constexpr std::size_t field = DefaultRealFormLength + 2;
  constexpr char blanks[2] = {' ', ' '}, line_end[2] = {'\r', '\n'};
  // A row is 3 * 25 + 2 = 77 bytes; less room, a terminal or a pending error takes the loop below.
  if (output_detail::LineFits(3 * field + 2)) [[likely]] {
    char* line = output_detail::room.next;
    for (int i = 0; i < 3; ++i) {
      std::memcpy(line, text[i], DefaultRealFormLength);
      std::memcpy(line + DefaultRealFormLength, blanks, 2);
      line += field;
    }
    std::memcpy(line, line_end, 2);
    output_detail::LineWritten(line + 2);
    IoCheck();
    return;
  }
  for (int i = 0; i < 3; ++i) {
    WriteFormattedReal(text[i]);
    WriteLabel("  ");
    // On a terminal this delivers each value, so a refused write is reported before the next one.
    Flush();
    IoCheck();
  }
  EndLine();
  IoCheck();
}

void WriteMatrix(const Matrix3& m) {
  double values[9];
  for (int i = 0; i < 9; ++i) values[i] = m.m[i / 3][i % 3];
  char text[3][3][DefaultRealFormLength];
  FormatDefaultReals(values, 9, text[0][0]);
  for (const auto& row : text) WriteMatrixRow(row);
}

}  // namespace rezirevi
