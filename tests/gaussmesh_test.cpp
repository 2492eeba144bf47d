// gaussmesh run for real.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "expected_reports.h"
#include "program_runner.h"

using namespace testing_support;

namespace {

const std::string SevenLines = WithLineEnds(
    "alpha =  3.50000000000000E+0000\n"
    "mesh radius =  1.92422550032375E+0001\n"
    "Number of elements = 19 x 19 x 19\n"
    "? Error =  4.39738846357345E-0009\n"
    "Function evaluation at\n"
    "( 9.50000000000000E+0000, 9.50000000000000E+0000, 9.50000000000000E+0000)\n"
    "Outcome must be 1 =  1.00000000000042E+0000\n");

RunSetup Gaussmesh() {
  RunSetup setup;
  setup.program = GAUSSMESH_PATH;
  return setup;
}

// Line 4 ends in 5 only with pi and the exponent in extended precision, and
// line 7 in 42 only with every share rounded and added in mesh order.
TEST(Gaussmesh, SevenLinesAndExitCodeZero) {
  for (OutputKind kind : {OutputKind::pipe, OutputKind::terminal}) {
    RunSetup setup = Gaussmesh();
    setup.output = kind;
    const RunResult r = RunProgram(setup);
    EXPECT_EQ(r.output, SevenLines);
    EXPECT_EQ(r.exit_code, 0);
  }
}

// All seven lines wait for the end, where /dev/full refuses them: a failure,
// not a success with the text lost.
TEST(Gaussmesh, StandardOutputFaults) {
  for (const auto& fault : OutputFaults)
    EXPECT_EQ(RunWithOutputFault(GAUSSMESH_PATH, fault).exit_code, fault.exit_code) << fault.name;
}

TEST(Gaussmesh, WritesToAFile) {
  char path[] = "/tmp/gaussmesh-out-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  RunSetup setup = Gaussmesh();
  setup.output = OutputKind::path;
  setup.output_path = path;
  setup.output_flags = O_WRONLY | O_TRUNC;
  EXPECT_EQ(RunProgram(setup).exit_code, 0);
  std::string written(4096, '\0');
  written.resize(static_cast<std::size_t>(read(fd, written.data(), written.size())));
  close(fd);
  unlink(path);
  EXPECT_EQ(written, SevenLines);
}

}  // namespace
