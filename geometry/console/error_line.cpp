/*
 * Overwrites the code and address fields of a fixed template, lowest digit first.
 */
#include <rezirevi/error_line.h>

#include <cstring>

namespace rezirevi::inline REZIREVI_VARIANT {

void FormatErrorLine(int code, std::uint32_t address, char out[ErrorLineLength]) {
  std::memcpy(out, "Runtime error     at 00000000\r\n", ErrorLineLength);
  // Code 6 becomes '6' at out[16]; 14 and 15 keep the template's blanks.
  for (int i = 16; i >= 14 && code != 0; --i) {
    out[i] = static_cast<char>('0' + code % 10);
    code /= 10;
  }
  for (int i = 28; i >= 21; --i) {
    out[i] = "0123456789ABCDEF"[address & 0xF];
    address >>= 4;
  }
}

}  // namespace rezirevi
