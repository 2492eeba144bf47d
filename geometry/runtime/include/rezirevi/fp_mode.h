// The floating-point mode of the programs and the handlers that turn a
// trapped fault into the error end.
#pragma once

#include <rezirevi/variant.h>
#include <cstdint>

namespace rezirevi::inline REZIREVI_VARIANT {

// x87: 64-bit significand, round to nearest, invalid operation, division by
// zero and overflow trapped; denormal operand, underflow and inexact not.
inline constexpr std::uint16_t FloatingPointControlWord = 0x1332;

// Resets the x87 unit and loads the control word; unmasks the same three
// faults for SSE, so that double arithmetic traps alike.
void SetFloatingPointMode();

// Installs the programs' fault policy (<rezirevi/faults.h>): the error end
// for faults and input/output errors, the normal end for a singular matrix.
// SIGFPE, SIGSEGV, SIGBUS, SIGILL and SIGTRAP end the program by the error
// end, on a stack of their own so that a stack overflow can be reported too.
// A write to a closed pipe or past the file size limit becomes a refused
// write instead of a kill.
void InstallFaultHandlers();

// The run-time error code of a SIGFPE with this si_code.
int ArithmeticFaultCode(int si_code);

}  // namespace rezirevi
