// Standard output: the buffered writer behind every statement.
//
// Opened at the first write.  On a terminal each statement is handed over as
// it ends; to a file or a pipe the text goes out in blocks, before the line
// reader waits for input, and in full at the end.  The bytes and their order
// are the same either way.
#pragma once

#include <rezirevi/variant.h>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <rezirevi/extended.h>

namespace rezirevi::inline REZIREVI_VARIANT {

void WriteLabel(std::string_view text);
void WriteCharacter(char c);
void WriteInteger(std::int32_t value);
void WriteReal(Extended x);  // the default real form
void WriteReal(double x);

// The end of a line statement: the bytes 13 and 10, then a flush.
void EndLine();
// The end of a plain statement: on a terminal, delivers what was written.
void Flush();

// Hands over everything written so far, whatever standard output is.  A
// refused write sets the pending input/output error.
void DeliverOutput();

// Writes bytes straight to standard output after everything written so
// far, ignoring any failure: the run-time error line.
void WriteUnchecked(const char* bytes, std::size_t length);

// Whether standard output was found usable (opening it on first use).
bool OutputUsable();

}  // namespace rezirevi
