// How a program ends: the input/output check, the normal end and the error
// end with its run-time error line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rezirevi {

// Ends the program by the error end when an input/output error is pending;
// the line names the place of this call.
void IoCheck();

// The run-time error code for memory that the system refused.
inline constexpr int OutOfMemory = 203;

// Ends the program by the error end with OutOfMemory unless granted; the
// line names the place of this call.
void AllocationCheck(bool granted);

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

// "Runtime error " code right-aligned in 3 places, " at ", 8 uppercase hex
// digits, then 13 10: 31 bytes.
inline constexpr std::size_t ErrorLineLength = 31;
void FormatErrorLine(int code, std::uint32_t address, char out[ErrorLineLength]);

}  // namespace rezirevi
