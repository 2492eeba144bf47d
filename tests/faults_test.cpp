// How the run-time ends a program: trapped faults, the delivery of text and
// the normal end on a singular matrix.
#include <gtest/gtest.h>
#include <regex>

#include "expected_reports.h"
#include "program_runner.h"

using namespace testing_support;

namespace {

RunResult RunFaultProgram(const std::string& mode, OutputKind output = OutputKind::pipe) {
  RunSetup setup;
  setup.program = FAULT_PROGRAM_PATH;
  setup.arguments = {mode};
  setup.output = output;
  return RunProgram(setup);
}

// The earlier text, then the error line with the code, and the code as the
// exit code; the address is the same on every run.
TEST(Faults, EachFaultEndsWithItsCode) {
  struct {
    const char* mode;
    int code;
  } const cases[] = {
      {"divide", 200},     {"overflow", 205},       {"invalid", 207}, {"root", 207},
      {"sse-divide", 200}, {"integer-divide", 200}, {"access", 216},  {"stack", 202},
      {"illegal", 255},    {"breakpoint", 255},     {"bus", 255},     {"no-memory", 203},
  };
  const std::regex shape("before the fault\r\nRuntime error ([ 0-9]{3}) at [0-9A-F]{8}\r\n");
  for (const auto& c : cases) {
    const RunResult first = RunFaultProgram(c.mode);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(first.output, m, shape)) << c.mode << ": " << first.output;
    EXPECT_EQ(std::stoi(m[1].str()), c.code) << c.mode;
    EXPECT_EQ(first.exit_code, c.code) << c.mode;
    EXPECT_EQ(first.signal, 0) << c.mode;
    // A recursion meets the end of the stack at a depth, and so at an
    // instruction, that depends on where the system placed the stack.
    if (std::string(c.mode) != "stack") {
      EXPECT_EQ(RunFaultProgram(c.mode).output, first.output) << c.mode << ": same address";
    }
  }
}

// Different places give different addresses: a division, and the rounding
// of a value too large for a double in the caller.
TEST(Faults, TheAddressNamesThePlace) {
  const std::string divide = RunFaultProgram("divide").output;
  const std::string invalid = RunFaultProgram("overflow").output;
  ASSERT_GT(divide.size(), 8u);
  EXPECT_NE(divide.substr(divide.size() - 10), invalid.substr(invalid.size() - 10));
}

// On a terminal a statement is delivered when it ends; to a pipe only in
// blocks, at a wait for input and at the end.  A departure that skips the
// end shows which.
TEST(Delivery, TerminalByStatementPipeByBlock) {
  EXPECT_EQ(RunFaultProgram("vanish-line", OutputKind::terminal).output, "delivered?\r\n");
  EXPECT_EQ(RunFaultProgram("vanish-plain", OutputKind::terminal).output,
            " 5.00000000000000E-0001  ");
  EXPECT_EQ(RunFaultProgram("vanish-line", OutputKind::pipe).output, "");
  EXPECT_EQ(RunFaultProgram("vanish-plain", OutputKind::pipe).output, "");
  // A matrix's rows, written a row at a time where they can be, are still
  // handed over statement by statement on a terminal.
  EXPECT_EQ(RunFaultProgram("vanish-matrix", OutputKind::terminal).output,
            WithLineEnds(
                " 5.00000000000000E-0001   0.00000000000000E+0000   0.00000000000000E+0000  \n"
                " 0.00000000000000E+0000  -6.66666666666667E-0001   0.00000000000000E+0000  \n"
                " 1.00000000000000E+0010   0.00000000000000E+0000  -0.00000000000000E+0000  \n"));
  EXPECT_EQ(RunFaultProgram("vanish-matrix", OutputKind::pipe).output, "");
}

TEST(Printers, VectorAndMatrixLines) {
  EXPECT_EQ(
      RunFaultProgram("vector").output,
      WithLineEnds("( 9.50000000000000E+0000, 9.50000000000000E+0000, 9.50000000000000E+0000)\n"
                   "(-0.00000000000000E+0000, 1.00000000000000E-0300,-1.23456789012345E+0001)\n"));
  EXPECT_EQ(RunFaultProgram("matrix").output,
            WithLineEnds(
                " 5.00000000000000E-0001   0.00000000000000E+0000   0.00000000000000E+0000  \n"
                " 0.00000000000000E+0000  -6.66666666666667E-0001   0.00000000000000E+0000  \n"
                " 1.00000000000000E+0010   0.00000000000000E+0000  -0.00000000000000E+0000  \n"));
}

// A flat hexahedron: the report stops after the determinant line, by the
// normal end.
TEST(SingularMatrix, EndsTheProgramNormallyAfterTheDeterminantLine) {
  const RunResult r = RunFaultProgram("flat");
  EXPECT_EQ(r.exit_code, 0);
  const auto lines = Lines(r.output);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(r.output.substr(r.output.size() - 2), "\r\n");
  EXPECT_EQ(lines[11], "Determinants Theorem");
  EXPECT_EQ(lines[12], " 0.00000000000000E+0000 =  0.00000000000000E+0000");
  EXPECT_EQ(lines[10],
            " 0.00000000000000E+0000   0.00000000000000E+0000   0.00000000000000E+0000  ");
  EXPECT_EQ(r.output.find("Inverse"), std::string::npos);
}

}  // namespace
