#include <rezirevi/program_end.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

#include <rezirevi/error_line.h>
#include <rezirevi/extended.h>
#include <rezirevi/io_error.h>
#include <rezirevi/output.h>
#include <rezirevi/vertices.h>

// The start of the executable's image, placed by the linker: position-
// independent programs load at a random base, and addresses relative to it
// are the same on every run.
extern "C" const char __executable_start[];  // NOLINT(bugprone-reserved-identifier)

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

[[noreturn]] void EndWithError(int code, std::uintptr_t address, bool release_heap,
                               bool from_fault) {
  code &= 0xFF;
  char line[ErrorLineLength];
  FormatErrorLine(code, RelativeCodeAddress(address), line);
  WriteUnchecked(line, ErrorLineLength);  // delivers what is pending first
  if (release_heap) ReleaseVertices();
  if (from_fault) _exit(code);
  std::exit(code);
}

}  // namespace

std::uint32_t RelativeCodeAddress(std::uintptr_t address) {
  return static_cast<std::uint32_t>(address - reinterpret_cast<std::uintptr_t>(__executable_start));
}

__attribute__((noinline)) void NormalEnd() {
  DeliverPendingFaults();  // a fault is never an exit code of 0
  ReleaseVertices();
  DeliverOutput();
  // A refused final delivery is a failure like any other, not a success.
  const int code = PendingIoError();
  if (code != 0) ErrorEnd(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
  std::exit(0);
}

void ErrorEnd(int code, std::uintptr_t address) { EndWithError(code, address, true, false); }

void FaultEnd(int code, std::uintptr_t address, bool memory_fault) {
  EndWithError(code, address, !memory_fault, true);
}

}  // namespace rezirevi
