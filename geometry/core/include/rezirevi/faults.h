// What the library raises, and the one policy that decides what follows.
//
// The library never ends its caller's process.  Its extended arithmetic
// records exception flags as the x87 status word does (ExtendedFlags in
// <rezirevi/extended.h>).  Three events are reported to one handler: an
// invalid operation, a division by zero or an overflow of the software
// Extended (the hardware's own traps are the programs' business), a
// singular matrix given to InvertMatrix, an input/output check that finds a
// pending error, and memory refused for the vertex array.  With no handler, the default, they are
// recorded only: the arithmetic gives the masked results of the x87 (infinities, NaNs),
// InvertMatrix divides by its zero determinant, the check returns with the error still pending, and
// ResizeVertices returns false.
//
// The programs' runtime installs the handler that ends the program; a
// handler that returns lets the operation finish with its masked result.
// The handler is one per process, set before any thread computes.
#pragma once

#include <cstdint>

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

enum class Fault {
  invalid_operation,
  division_by_zero,
  overflow,
  singular_matrix,
  input_output,
  out_of_memory,
};

struct FaultReport {
  Fault fault;
  int code;              // input_output: the pending error's code; else 0
  std::uintptr_t place;  // a code address in the caller of the operation
};

using FaultHandler = void (*)(const FaultReport& report);

// nullptr: faults are recorded only.
void SetFaultHandler(FaultHandler handler);

// Hands the report to the handler, if there is one.
void RaiseFault(const FaultReport& report);

}  // namespace rezirevi
