#include <rezirevi/line_reader.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

constexpr unsigned char LineFeed = 10;
constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char EndOfInputMark = 26;

// Makes a byte available at reader.position; false at end of input or on a
// failed read (error set).
bool Available(LineReader& reader, int& error) {
  if (reader.ended) return false;
  if (reader.position < reader.filled) return true;
  reader.position = 0;
  reader.filled = 0;
  const long n = reader.source(reader.context, reader.buffer, LineReaderBufferSize);
  if (n > 0) {
    reader.filled = static_cast<std::size_t>(n);
    return true;
  }
  if (n == 0) {
    reader.ended = true;
  } else {
    error = static_cast<int>(-n);
  }
  return false;
}

}  // namespace

int ReadLineFrom(LineReader& reader) {
  int error = 0;
  while (Available(reader, error)) {
    unsigned char c = reader.buffer[reader.position];
    if (c == EndOfInputMark) {
      reader.ended = true;  // neither it nor anything behind it is read
      break;
    }
    ++reader.position;
    ++reader.consumed;
    if (c == LineFeed) break;
    if (c == CarriageReturn) {
      if (!Available(reader, error)) break;  // end of input ends the line
      if (reader.buffer[reader.position] == LineFeed) {
        ++reader.position;
        ++reader.consumed;
        break;
      }
      // Any other byte stays, and the line goes on with it.
    }
  }
  return error;
}

}  // namespace rezirevi
