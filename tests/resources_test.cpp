// hexcheck under abuse: long runs and long lines in constant memory, an
// interrupt while it waits, and a memory check of its reports.
#include <gtest/gtest.h>
#include <csignal>
#include <string>
#include <vector>

#include "expected_reports.h"
#include "program_runner.h"

using namespace testing_support;

namespace {

// Peak memory of a run of hexcheck with this input, stopped after `reports`
// reports by closing its output.
RunResult Reports(std::size_t reports, std::size_t line_filler = 0) {
  RunSetup setup;
  setup.program = HEXCHECK_PATH;
  setup.input_bytes = "";
  setup.input_filler = line_filler;
  setup.input_after_filler = line_filler != 0 ? "\n" : "";
  setup.output_limit = reports * ReportLength;
  setup.discard_output = true;
  return RunProgram(setup);
}

// The measure is the program's own peak, against a short run of the same
// build: a limit on memory, not on time.  A sanitizer's own bookkeeping
// grows a little over a long run; a line or a report kept in memory would
// be a gibibyte.
#ifdef REZIREVI_SANITIZED_BUILD
constexpr long SlackKb = 16 * 1024;
#else
constexpr long SlackKb = 1024;
#endif

TEST(BoundedMemory, AMillionReports) {
  const RunResult short_run = Reports(10);
  const RunResult long_run = Reports(1'000'000);
  EXPECT_EQ(long_run.output_bytes, 1'000'000 * ReportLength);
  EXPECT_EQ(long_run.exit_code, 32);
  EXPECT_LE(long_run.peak_memory_kb, short_run.peak_memory_kb + SlackKb)
      << "short run " << short_run.peak_memory_kb << " KiB";
  RecordProperty("peak_kb_short", static_cast<int>(short_run.peak_memory_kb));
  RecordProperty("peak_kb_long", static_cast<int>(long_run.peak_memory_kb));
}

TEST(BoundedMemory, AnInputLineOfOneGibibyte) {
  const RunResult short_line = Reports(3, 10);
  const RunResult long_line = Reports(3, std::size_t{1} << 30);
  EXPECT_EQ(long_line.output_bytes, 3 * ReportLength);
  EXPECT_LE(long_line.peak_memory_kb, short_line.peak_memory_kb + SlackKb)
      << "short line " << short_line.peak_memory_kb << " KiB";
  RecordProperty("peak_kb_short", static_cast<int>(short_line.peak_memory_kb));
  RecordProperty("peak_kb_long", static_cast<int>(long_line.peak_memory_kb));
}

// An interrupt while it waits ends it by the system's default, and what it
// had reported through the pipe is all there.
TEST(Interrupt, WhileWaitingLosesNothing) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    RunSetup setup;
    setup.program = HEXCHECK_PATH;
    setup.input = InputKind::held_open;
    setup.input_bytes = "one line\n";
    setup.until_waiting = true;
    setup.signal_when_waiting = signal;
    const RunResult r = RunProgram(setup);
    EXPECT_TRUE(r.was_waiting);
    EXPECT_EQ(r.signal, signal);
    EXPECT_EQ(r.output, UnitCubeReport + FirstRandomReport) << "signal " << signal;
  }
}

#ifdef VALGRIND_PATH
// A run of the program under valgrind's memory check, where even memory
// still reachable at the end is an error, exit code 99.
RunSetup UnderMemoryCheck(std::vector<std::string> program) {
  RunSetup setup;
  setup.program = VALGRIND_PATH;
  setup.arguments = {"--quiet", "--error-exitcode=99", "--leak-check=full", "--show-leak-kinds=all",
                     "--errors-for-leak-kinds=all"};
  setup.arguments.insert(setup.arguments.end(), program.begin(), program.end());
  return setup;
}

// Memory errors only: under valgrind the x87 computes in doubles, so the
// digits are not checked.
TEST(MemoryCheck, HundredReports) {
  RunSetup setup = UnderMemoryCheck({HEXCHECK_CHECKED_PATH});
  setup.output_limit = 100 * ReportLength;
  setup.discard_output = true;
  const RunResult r = RunProgram(setup);
  EXPECT_EQ(r.output_bytes, 100 * ReportLength);
  EXPECT_EQ(r.exit_code, 32) << "99 is a memory error";
}

// Memory refused: the error end releases the array that was kept.
TEST(MemoryCheck, OutOfMemoryReleasesTheKeptArray) {
  const RunResult r = RunProgram(UnderMemoryCheck({FAULT_PROGRAM_PATH, "no-memory"}));
  EXPECT_EQ(r.exit_code, 203) << "99 is a memory error";
  EXPECT_NE(r.output.find("Runtime error 203 at "), std::string::npos) << r.output;
}
#endif

}  // namespace
