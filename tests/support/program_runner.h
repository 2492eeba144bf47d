// Runs a real program with its standard streams set up as a test needs and
// collects what it writes and how it ends.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace testing_support {

enum class InputKind {
  bytes,      // the given bytes, then end of input
  held_open,  // the given bytes on a pipe that stays open until the run ends
  closed,     // descriptor 0 closed
  path,       // a file opened for reading
};

enum class OutputKind {
  pipe,      // captured
  closed,    // descriptor 1 closed
  path,      // a file opened with output_flags
  terminal,  // a pseudo-terminal in raw mode, captured
};

struct RunSetup {
  std::string program;
  std::vector<std::string> arguments;
  InputKind input = InputKind::bytes;
  std::string input_bytes;
  // After input_bytes: this many bytes 'x' more, written in pieces, for an
  // input too large to hold.
  std::size_t input_filler = 0;
  std::string input_after_filler;
  std::string input_path;
  OutputKind output = OutputKind::pipe;
  std::string output_path;
  int output_flags = 0;
  // Read at most this many bytes of output, then close the reading end
  // (the program then meets a closed pipe).  0: read to the end.
  std::size_t output_limit = 0;
  // With held_open input: stop reading once the program waits in a read of
  // standard input with nothing more to deliver; the output is then exactly
  // what it wrote before waiting.
  bool until_waiting = false;
  // With until_waiting: the signal sent once the program waits (the run then
  // goes on to its end); 0 kills it.
  int signal_when_waiting = 0;
  // Count the output instead of keeping it (output.size() stays 0).
  bool discard_output = false;
  // The program's descriptors 0 and 1 non-blocking, as a careless parent
  // may leave them (the flag belongs to the shared open file description).
  bool nonblocking_input = false;
  bool nonblocking_output = false;
  // With held_open input and until_waiting: written once the program is
  // first seen waiting and has waited pause_before_input_ms more; the run
  // then goes on until the program waits again.
  std::string input_when_waiting;
  int pause_before_input_ms = 0;
  // A slow reader: at most this many bytes a read, with a pause of
  // read_pause_us after each.  0: as fast as the pipe delivers.
  std::size_t read_chunk = 0;
  int read_pause_us = 0;
  // The largest file the program may write, in bytes (RLIMIT_FSIZE);
  // negative: no limit.
  long long file_size_limit = -1;
};

struct RunResult {
  std::string output;
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  bool was_waiting = false;         // until_waiting: the program was seen waiting
  std::string output_before_input;  // input_when_waiting: the output until then
  std::size_t output_bytes = 0;     // all that was read, kept or not
  long peak_memory_kb = 0;          // the program's peak resident memory, in KiB
};

RunResult RunProgram(const RunSetup& setup);

// Standard outputs that a program cannot use, and the codes they end with:
// the same for every program of the project.
struct OutputFault {
  const char* name;
  OutputKind kind;
  const char* path;
  int flags;
  int exit_code;
};

extern const OutputFault OutputFaults[3];

// The run of program with its standard output made unusable as fault says.
RunResult RunWithOutputFault(const std::string& program, const OutputFault& fault);

// The lines of a text whose lines end with 13 10 (the line ends removed).
std::vector<std::string> Lines(const std::string& text);

}  // namespace testing_support
