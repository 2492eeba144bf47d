// How a program ends: the normal end and the error end with its run-time
// error line.  The input/output check, which the programs call after every
// statement, comes with it (<rezirevi/io_error.h>).
#pragma once

#include <rezirevi/io_error.h>
#include <rezirevi/variant.h>
#include <cstddef>
#include <cstdint>

namespace rezirevi::inline REZIREVI_VARIANT {

// The run-time error code for memory that the system refused.
inline constexpr int OutOfMemory = 203;

// Releases the module's state, delivers what is left and exits with 0; a
// final delivery that is refused ends by the error end instead.
[[noreturn]] void NormalEnd();

// Delivers what is pending, writes the run-time error line, finalizes the
// modules and exits with code.  The address is a code address of the
// program, absolute.
[[noreturn]] void ErrorEnd(int code, std::uintptr_t address);

// The same from a fault handler: no heap is touched after a memory fault,
// and the process leaves at once, without the exit handlers of the runtime.
[[noreturn]] void FaultEnd(int code, std::uintptr_t address, bool memory_fault);

// The address as the line shows it: relative to the program's load address,
// so that it is the same on every run, cut to 32 bits.
std::uint32_t RelativeCodeAddress(std::uintptr_t address);

}  // namespace rezirevi
