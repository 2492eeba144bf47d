// Linked into every program: sets the floating-point mode and the fault
// handlers before any other code of the program or its libraries runs.
#include <rezirevi/fp_mode.h>

namespace {

void StartRuntime(int, char**, char**) {
  rezirevi::SetFloatingPointMode();
  rezirevi::InstallFaultHandlers();
}

}  // namespace

// Functions in .preinit_array run before every initialiser of the program
// and of the shared libraries it loads.  The entry's name is what pulls this
// object out of the runtime's archive into every program that links it.
extern "C" {
extern void (*const rezirevi_runtime_start)(int, char**, char**);
__attribute__((section(".preinit_array"),
               used)) void (*const rezirevi_runtime_start)(int, char**, char**) = StartRuntime;
}
