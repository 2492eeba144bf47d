// Linked into every program: sets the floating-point mode and the fault
// handlers before any other code of the program or its libraries runs.
#include "fp_mode.h"

namespace {

void StartRuntime(int, char**, char**) {
  rezirevi::SetFloatingPointMode();
  rezirevi::InstallFaultHandlers();
}

// Functions in .preinit_array run before every initialiser of the program
// and of the shared libraries it loads.
__attribute__((section(".preinit_array"), used)) void (*const run_first)(int, char**,
                                                                         char**) = StartRuntime;

}  // namespace
