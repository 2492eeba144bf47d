// Standard output: the buffered writer behind every statement.
//
// Opened at the first write.  On a terminal each statement is handed over as
// it ends; to a file or a pipe the text goes out in blocks, before the line
// reader waits for input, and in full at the end.  The bytes and their order
// are the same either way.
//
// A statement costs a pointer bump: the room left in the current block is
// kept open only while standard output is open and nothing has failed, so
// that one comparison sends every other case (not yet opened, unusable, an
// error pending, a block full) to the careful path.
#pragma once

#include <rezirevi/variant.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <rezirevi/extended.h>
#include <rezirevi/real_form.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace output_detail {

// The room left in the block being filled, [next, end): empty whenever a
// statement must take the careful path.
struct Room {
  char* next = nullptr;
  char* end = nullptr;
  bool each_statement = false;  // a terminal, nothing failed: deliver at every statement's end
};
extern Room room;

// Opens standard output or finds it unusable, drops the text after a
// failure, and delivers every full block: the path of a statement that does
// not fit the room.
void AppendCarefully(const char* bytes, std::size_t length);

// Empties the room, so that nothing more is written without the careful
// path: called when an input/output error becomes pending.
void CloseRoom();

}  // namespace output_detail

// The text written so far is in memory before whatever follows: a trap at
// a later store finds it there, and no more, when the error end delivers it.
[[gnu::always_inline]] inline void TextWritten() { asm volatile("" ::: "memory"); }

// Appends bytes after everything written so far.  A fault still pending is
// raised first: no text follows it.
[[gnu::always_inline]] inline void WriteBytes(const char* bytes, std::size_t length) {
  DeliverPendingFaults();
  output_detail::Room& r = output_detail::room;
  if (static_cast<std::size_t>(r.end - r.next) >= length) [[likely]] {
    std::memcpy(r.next, bytes, length);
    r.next += length;
  } else {
    output_detail::AppendCarefully(bytes, length);
  }
  TextWritten();
}

inline void WriteLabel(std::string_view text) { WriteBytes(text.data(), text.size()); }
inline void WriteCharacter(char c) { WriteBytes(&c, 1); }

// A real already in the default real form (FormatDefaultReal, or one of
// FormatDefaultReals' fields).
[[gnu::always_inline]] inline void WriteFormattedReal(const char* text) {
  WriteBytes(text, DefaultRealFormLength);
}

void WriteInteger(std::int32_t value);

namespace output_detail {

// The default real form, formatted straight into the block where it fits:
// the one body of both WriteReal.
template <class Real>
[[gnu::always_inline]] inline void WriteRealIn(Real x) {
  DeliverPendingFaults();
  Room& r = room;
  if (static_cast<std::size_t>(r.end - r.next) >= DefaultRealFormLength) [[likely]] {
    FormatDefaultReal(x, r.next);
    r.next += DefaultRealFormLength;
  } else {
    char text[DefaultRealFormLength];
    FormatDefaultReal(x, text);
    AppendCarefully(text, DefaultRealFormLength);
  }
  TextWritten();
}

}  // namespace output_detail

[[gnu::always_inline]] inline void WriteReal(Extended x) { output_detail::WriteRealIn(x); }
[[gnu::always_inline]] inline void WriteReal(double x) { output_detail::WriteRealIn(x); }

// Hands over everything written so far, whatever standard output is.  A
// refused write sets the pending input/output error.
void DeliverOutput();

// The end of a plain statement: on a terminal, delivers what was written.
[[gnu::always_inline]] inline void Flush() {
  if (output_detail::room.each_statement) [[unlikely]]
    DeliverOutput();
}

// The end of a line statement: the bytes 13 and 10, then a flush.
[[gnu::always_inline]] inline void EndLine() {
  WriteBytes("\r\n", 2);
  Flush();
}

// length bytes and the line end: the statement that writes them, then the
// line statement.  One capacity check for both where the room has them.
[[gnu::always_inline]] inline void WriteLineOf(const char* bytes, std::size_t length) {
  DeliverPendingFaults();
  output_detail::Room& r = output_detail::room;
  if (static_cast<std::size_t>(r.end - r.next) >= length + 2) [[likely]] {
    std::memcpy(r.next, bytes, length);
    std::memcpy(r.next + length, "\r\n", 2);
    r.next += length + 2;
  } else {
    output_detail::AppendCarefully(bytes, length);
    output_detail::AppendCarefully("\r\n", 2);
  }
  TextWritten();
  Flush();
}

namespace output_detail {

// Whether a whole line of length bytes can be written at once, at
// room.next: it fits the room, and standard output is no terminal, which
// takes every statement on its own.  When it cannot, the line's statements
// go one by one.  Between two statements of a line so written nothing is
// delivered, nothing can fail and no fault can be pending (the line's
// values are stored already), so the line is the same as its statements.
[[gnu::always_inline]] inline bool LineFits(std::size_t length) {
  DeliverPendingFaults();
  return !room.each_statement && static_cast<std::size_t>(room.end - room.next) >= length;
}

// The line written from room.next on ends before end.
[[gnu::always_inline]] inline void LineWritten(char* end) {
  room.next = end;
  TextWritten();
}

}  // namespace output_detail

// Writes bytes straight to standard output after everything written so
// far, ignoring any failure: the run-time error line.
void WriteUnchecked(const char* bytes, std::size_t length);

// Whether standard output was found usable (opening it on first use).
bool OutputUsable();

}  // namespace rezirevi
