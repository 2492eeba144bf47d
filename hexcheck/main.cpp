// hexcheck: the check report for the unit cube, then one for a random
// hexahedron after every line of standard input, without end.
#include <rezirevi/input.h>
#include <rezirevi/program_end.h>
#include "check_report.h"

int main() {
  hexcheck::CheckHexahedron(false);
  rezirevi::ReadLine();
  rezirevi::IoCheck();
  for (;;) {
    hexcheck::CheckHexahedron(true);
    rezirevi::ReadLine();
    rezirevi::IoCheck();
  }
}
