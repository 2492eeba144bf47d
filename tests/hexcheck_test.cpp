// hexcheck run for real: its reports, its input, its console.
#include <gtest/gtest.h>
#include <regex>

#include "expected_reports.h"
#include "program_runner.h"

using namespace testing_support;

namespace {

RunSetup Hexcheck() {
  RunSetup setup;
  setup.program = HEXCHECK_PATH;
  return setup;
}

// With end of input the reports follow one another without end; the run is
// ended by closing the pipe it writes to.
RunResult FirstBytes(std::string input, std::size_t count) {
  RunSetup setup = Hexcheck();
  setup.input_bytes = std::move(input);
  setup.output_limit = count;
  return RunProgram(setup);
}

const std::regex ErrorLine("Runtime error [ 0-9]{3} at [0-9A-F]{8}\r\n");

TEST(Hexcheck, TheFirstTwoReportsByteForByte) {
  EXPECT_EQ(UnitCubeReport.size(), ReportLength);
  EXPECT_EQ(FirstRandomReport.size(), ReportLength);
  const RunResult r = FirstBytes("", 2 * ReportLength);
  EXPECT_EQ(r.output, UnitCubeReport + FirstRandomReport);
}

TEST(Hexcheck, TheThirdReportShowsRounding) {
  const RunResult r = FirstBytes("", 3 * ReportLength);
  ASSERT_EQ(r.output.size(), 3 * ReportLength);
  const auto lines = Lines(r.output.substr(2 * ReportLength));
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[12], " 2.74892829952989E-0011 =  2.74892829952871E-0011");
  const char* ellipse[] = {" 9.99999999999189E-0001", " 9.99999999999971E-0001",
                           " 9.99999999999575E-0001"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[18 + i], ellipse[i]);
    EXPECT_EQ(lines[21 + i], ellipse[i]);
  }
}

// The shape of many reports: 24 lines of fixed titles and widths, and the
// ellipse at -b equal to the ellipse at b.
TEST(Hexcheck, EveryReportHasItsShape) {
  constexpr std::size_t reports = 300;
  const RunResult r = FirstBytes("", reports * ReportLength);
  ASSERT_EQ(r.output.size(), reports * ReportLength);
  const auto all = Lines(r.output);
  ASSERT_EQ(all.size(), reports * 24);
  const std::regex value("[ -][0-9]\\.[0-9]{14}E[+-][0-9]{4}");
  const std::regex row("([ -][0-9]\\.[0-9]{14}E[+-][0-9]{4}  ){3}");
  for (std::size_t n = 0; n < reports; ++n) {
    const std::string* l = &all[24 * n];
    ASSERT_EQ(l[0], "Volume of Hexahedron");
    ASSERT_TRUE(std::regex_match(l[1], value)) << l[1];
    ASSERT_EQ(l[2], "Octahedron Midpoint");
    ASSERT_EQ(l[3], "Matrix of Base vectors");
    ASSERT_EQ(l[7], "Matrix of Variances");
    ASSERT_EQ(l[11], "Determinants Theorem");
    ASSERT_EQ(l[13], "Inverse Matrix of Variances");
    ASSERT_EQ(l[17], "Ellipse at Octahedron Vertices");
    for (int i : {4, 5, 6, 8, 9, 10, 14, 15, 16}) ASSERT_TRUE(std::regex_match(l[i], row)) << l[i];
    ASSERT_EQ(l[12].substr(23, 3), " = ");
    for (int i = 18; i < 21; ++i) ASSERT_EQ(l[i], l[i + 3]) << "report " << n;
  }
}

TEST(Hexcheck, TwoRunsWriteTheSame) {
  const std::size_t count = 50 * ReportLength;
  EXPECT_EQ(FirstBytes("", count).output, FirstBytes("", count).output);
}

// Input held open: the program writes one report per line and then waits;
// what it wrote before waiting is all delivered through the pipe.
TEST(Hexcheck, OneReportPerInputLineThenItWaits) {
  struct {
    const char* name;
    std::string input;
    std::size_t reports;
  } const cases[] = {
      {"no line yet", "", 1},
      {"three lines", "one\r\ntwo\nthree\r\n", 4},
      {"a carriage return alone does not end a line", "a\rb\n", 2},
      {"text or none, one report a line", "\n\r\nsome text\n", 4},
  };
  for (const auto& c : cases) {
    RunSetup setup = Hexcheck();
    setup.input = InputKind::held_open;
    setup.input_bytes = c.input;
    setup.until_waiting = true;
    const RunResult r = RunProgram(setup);
    EXPECT_TRUE(r.was_waiting) << c.name;
    EXPECT_EQ(r.output.size(), c.reports * ReportLength) << c.name;
    EXPECT_EQ(r.output.substr(0, 2 * ReportLength),
              (UnitCubeReport + FirstRandomReport).substr(0, c.reports * ReportLength))
        << c.name;
  }
}

// A byte 26 is end of input for good, even with the pipe still open.
TEST(Hexcheck, Byte26EndsTheInput) {
  RunSetup setup = Hexcheck();
  setup.input = InputKind::held_open;
  setup.input_bytes = std::string(
      "a\n\x1A"
      "b\nc\n");
  setup.output_limit = 10 * ReportLength;
  const RunResult r = RunProgram(setup);
  EXPECT_EQ(r.output.size(), 10 * ReportLength);
  EXPECT_EQ(r.exit_code, 32);  // ended by the closed pipe, never waiting
}

TEST(Hexcheck, AClosedPipeIsARefusedWrite) {
  const RunResult r = FirstBytes("", 100);
  EXPECT_EQ(r.output, UnitCubeReport.substr(0, 100));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 32);  // EPIPE
}

TEST(Hexcheck, UnusableOrFullStandardOutput) {
  for (const auto& fault : OutputFaults)
    EXPECT_EQ(RunWithOutputFault(HEXCHECK_PATH, fault).exit_code, fault.exit_code) << fault.name;
}

// Standard input faults: the report, then the error line, then the code.
TEST(Hexcheck, UnusableStandardInput) {
  struct {
    const char* name;
    InputKind kind;
    const char* path;
    const char* code;
    int exit_code;
  } const cases[] = {
      {"closed", InputKind::closed, "", "104", 104},
      {"a directory", InputKind::path, "/", " 21", 21},
  };
  for (const auto& c : cases) {
    RunSetup setup = Hexcheck();
    setup.input = c.kind;
    setup.input_path = c.path;
    const RunResult first = RunProgram(setup), second = RunProgram(setup);
    ASSERT_EQ(first.output.size(), ReportLength + 31) << c.name;
    EXPECT_EQ(first.output.substr(0, ReportLength), UnitCubeReport) << c.name;
    const std::string line = first.output.substr(ReportLength);
    EXPECT_TRUE(std::regex_match(line, ErrorLine)) << line;
    EXPECT_EQ(line.substr(14, 3), c.code) << c.name;
    EXPECT_EQ(first.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(second.output, first.output) << "the address is the same on every run";
  }
}

// On a terminal every statement is delivered as it ends: the whole first
// report is there while the program waits for a line.
TEST(Hexcheck, OnATerminal) {
  RunSetup setup = Hexcheck();
  setup.input = InputKind::held_open;
  setup.output = OutputKind::terminal;
  setup.until_waiting = true;
  const RunResult r = RunProgram(setup);
  EXPECT_TRUE(r.was_waiting);
  EXPECT_EQ(r.output, UnitCubeReport);
}

}  // namespace
