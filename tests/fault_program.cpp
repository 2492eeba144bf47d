// A small program linked with the programs' run-time: writes a line, then
// does what its argument names, so that the tests can watch how the run-time
// ends it.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <rezirevi/extended.h>
#include <rezirevi/output.h>
#include <rezirevi/printers.h>
#include <rezirevi/program_end.h>
#include <rezirevi/vertices.h>
#include "check_report.h"

using namespace rezirevi;

// Under AddressSanitizer a refused allocation returns null, as the system's
// allocator does, instead of ending the process: the program's own answer
// to it is what is tested.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "allocator_may_return_null=1";
}

namespace {

// Values the compiler cannot see through, so that each fault happens at
// run time.
template <class T>
T Opaque(T x) {
  asm volatile("" : "+m"(x));
  return x;
}

volatile double double_zero = 0;
volatile int int_zero = 0;
volatile bool deeper = true;

__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return (deeper ? Recurse(depth + 1) : 0) + frame[0];
}

// A function of its own: a fault here names a place apart from the others.
__attribute__((noinline)) double Divide(Extended a, Extended b) { return RoundToDouble(a / b); }

void Line(std::string_view text) {
  WriteLabel(text);
  EndLine();
  IoCheck();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "vector") {
    WriteVector(MakeVector(9.5, 9.5, 9.5));
    WriteVector(MakeVector(-0.0, 1e-300, -12.345678901234567));
    NormalEnd();
  }
  if (mode == "matrix") {
    WriteMatrix(Matrix3{{{0.5, 0, 0}, {0, -2.0 / 3, 0}, {1e10, 0, -0.0}}});
    NormalEnd();
  }
  if (mode == "flat") {
    // All eight corners at z = 0: the variance matrix is singular.
    Hexahedron h;
    for (int c = 0; c < 8; ++c) h.c[c] = MakeVector(c & 1, (c >> 1) & 1, 0);
    hexcheck::WriteReport(h);
    Line("not reached");
  }
  // The delivery policy, seen from outside: a line, or a plain statement,
  // then a departure that skips every delivery of the run-time.
  if (mode == "vanish-line") {
    Line("delivered?");
    _exit(3);
  }
  if (mode == "vanish-matrix") {
    WriteMatrix(Matrix3{{{0.5, 0, 0}, {0, -2.0 / 3, 0}, {1e10, 0, -0.0}}});
    _exit(3);
  }
  if (mode == "vanish-plain") {
    WriteReal(0.5);
    WriteLabel("  ");
    Flush();
    IoCheck();
    _exit(3);
  }

  Line("before the fault");
  double sink = 0;
  if (mode == "divide") sink = Divide(Opaque(Extended{1}), Opaque(Extended{0}));
  if (mode == "overflow") sink = RoundToDouble(Opaque(ExtendedConstant(1, 13000)));
  if (mode == "invalid") sink = Divide(Opaque(Extended{0}), Opaque(Extended{0}));
  if (mode == "root") sink = RoundToDouble(SquareRoot(-Opaque(Extended{1})));
  if (mode == "sse-divide") sink = 1.0 / double_zero;
  if (mode == "integer-divide") {
    // The instruction itself, not a C++ division: that would be undefined.
    // Only these machines trap on it; elsewhere the quotient is some value.
#if defined(__x86_64__) || defined(__i386__)
    int quotient, remainder;
    asm volatile("idivl %2" : "=a"(quotient), "=d"(remainder) : "r"(int_zero), "a"(1), "d"(0));
    sink = quotient + remainder;
#elif defined(__s390x__)
    // The 64-bit dividend in the pair r0:r1, divided by a 32-bit zero.
    const unsigned divisor = int_zero;
    asm volatile("lghi %%r0,0\n\tlghi %%r1,1\n\tdlr %%r0,%0" : : "d"(divisor) : "r0", "r1");
#endif
  }
  // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): the fault is the point
  if (mode == "access") *static_cast<volatile int*>(nullptr) = 1;
  if (mode == "stack") sink = Recurse(0);
  if (mode == "illegal") {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("ud2");
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("udf #0");
#elif defined(__riscv)
    asm volatile("unimp");
#elif defined(__powerpc64__)
    asm volatile(".long 0");  // the all-zero word is no instruction
#elif defined(__s390x__)
    asm volatile(".short 0");
#endif
  }
  if (mode == "breakpoint") __builtin_trap();
  if (mode == "no-memory") {
    // An array that is there, then a size that no system grants (2^48
    // bytes, or all the address space of a 32-bit machine): the error end
    // must release the array it kept.
    const std::uint64_t bytes = std::min<std::uint64_t>(std::uint64_t{1} << 48, SIZE_MAX);
    if (ResizeVertices(1000))
      (void)ResizeVertices(static_cast<std::size_t>(bytes) / sizeof(Vector3));
  }
  if (mode == "bus") {
    char path[] = "/tmp/rezirevi-bus-XXXXXX";
    const int fd = mkstemp(path);
    unlink(path);
    // A mapping past the end of an empty file: touching it is a bus error.
    auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    sink = page[0];
  }
  WriteReal(sink);
  Line(" not reached");
  NormalEnd();
}
