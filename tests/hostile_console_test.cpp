// The programs under a hostile console: a file size limit, descriptors left
// non-blocking by a careless parent, a slow reader.  Nothing written may be
// lost or reordered, and every refusal ends with its documented code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "expected_reports.h"
#include "program_runner.h"

using namespace testing_support;

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first `bytes` bytes of a program's normal output to a pipe.
std::string NormalOutput(const char* program, std::size_t bytes) {
  if (bytes == 0) return "";  // a limit of 0 would read an endless run
  RunSetup setup;
  setup.program = program;
  setup.output_limit = bytes;
  return RunProgram(setup).output;
}

// A write past the limit is refused with EFBIG like any other refused write:
// no kill by SIGXFSZ, and the file holds exactly the text up to the limit.
// A limit inside a block makes the first write of that block short and the
// next one refused, so the rest of a short write must be written.
TEST(FileSizeLimit, EndsWithEfbigAndKeepsTheTextUpToTheLimit) {
  struct {
    const char* program;
    std::size_t limit;
  } const cases[] = {
      {HEXCHECK_PATH, 0},
      {HEXCHECK_PATH, 100'000},  // inside the second 64 KiB block
      {GAUSSMESH_PATH, 0},
      {GAUSSMESH_PATH, 200},  // inside the one block written at the end
  };
  const std::string path = testing::TempDir() + "rezirevi-size-limit";
  for (const auto& c : cases) {
    RunSetup setup;
    setup.program = c.program;
    setup.output = OutputKind::path;
    setup.output_path = path;
    setup.output_flags = O_WRONLY | O_CREAT | O_TRUNC;
    setup.file_size_limit = static_cast<long long>(c.limit);
    const RunResult r = RunProgram(setup);
    EXPECT_EQ(r.signal, 0) << c.program << " at " << c.limit;
    EXPECT_EQ(r.exit_code, EFBIG) << c.program << " at " << c.limit;
    const std::string text = FileText(path);
    EXPECT_EQ(text.size(), c.limit) << c.program;
    EXPECT_TRUE(text == NormalOutput(c.program, c.limit)) << c.program << " at " << c.limit;
  }
  unlink(path.c_str());
}

// A full non-blocking pipe or terminal makes a write fail with EAGAIN: the
// program waits for room and goes on, and a slow reader gets every report of
// the run in order, exactly as through a blocking descriptor.
TEST(NonblockingOutput, ASlowReaderGetsEveryReport) {
  for (OutputKind kind : {OutputKind::pipe, OutputKind::terminal}) {
    RunSetup setup;
    setup.program = HEXCHECK_PATH;
    setup.output = kind;
    setup.output_limit = 300 * ReportLength;  // about five blocks
    RunSetup blocking = setup;
    setup.nonblocking_output = true;
    setup.read_chunk = 4096;
    setup.read_pause_us = 200;
    const RunResult slow = RunProgram(setup);
    const RunResult reference = RunProgram(blocking);
    const char* name = kind == OutputKind::pipe ? "pipe" : "terminal";
    ASSERT_EQ(reference.output.size(), setup.output_limit) << name;
    EXPECT_EQ(slow.output.size(), setup.output_limit) << name;
    EXPECT_TRUE(slow.output == reference.output) << name;
    // Then the reader goes away: the same refusal as for a blocking one.
    EXPECT_EQ(slow.exit_code, reference.exit_code) << name;
  }
}

// Nothing to read on a non-blocking input is no error: the program waits as
// a blocking read would, then writes one report per line.
TEST(NonblockingInput, WaitsForLinesThenOneReportEach) {
  RunSetup setup;
  setup.program = HEXCHECK_PATH;
  setup.input = InputKind::held_open;
  setup.nonblocking_input = true;
  setup.until_waiting = true;
  setup.pause_before_input_ms = 1000;
  setup.input_when_waiting = "first\nsecond\r\n\n";
  const RunResult r = RunProgram(setup);
  EXPECT_TRUE(r.was_waiting);
  EXPECT_EQ(r.output_before_input, UnitCubeReport);
  EXPECT_EQ(r.output.size(), 4 * ReportLength);
  EXPECT_TRUE(r.output == NormalOutput(HEXCHECK_PATH, 4 * ReportLength));
}

}  // namespace
