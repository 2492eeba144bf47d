// The line rule of standard input, apart from where the bytes come from.
//
// A line ends at a line feed (consumed), at a carriage return followed by a
// line feed (both consumed), by end of input, or by any other byte (only the
// carriage return is consumed, and the line goes on), and at end of input.
// End of input is a read that delivers nothing or a byte 26, which is never
// consumed; once met, it is met at once on every later call.  The reader
// holds one fixed buffer, however long a line is.
#pragma once

#include <rezirevi/variant.h>
#include <cstddef>
#include <cstdint>

namespace rezirevi::inline REZIREVI_VARIANT {

// Fills buffer with up to capacity bytes: returns the count, 0 at end of
// input, or -errno for a failed read.
using ByteSource = long (*)(void* context, unsigned char* buffer, std::size_t capacity);

inline constexpr std::size_t LineReaderBufferSize = 4096;

struct LineReader {
  ByteSource source;
  void* context;
  bool ended = false;
  std::size_t position = 0;  // next unconsumed byte in buffer
  std::size_t filled = 0;
  std::uint64_t consumed = 0;  // bytes consumed in all
  unsigned char buffer[LineReaderBufferSize] = {};
};

// Consumes one line; returns 0, or the code of a failed read.
int ReadLineFrom(LineReader& reader);

}  // namespace rezirevi
