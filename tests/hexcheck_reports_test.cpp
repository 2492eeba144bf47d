// The first 10^5 hexcheck reports byte for byte, through a hash recorded
// here after their values had been held against the MPFR references
// (report_oracle_test.cpp), and reports whose determinant line shows that
// the square of det B stays extended.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>

#include "expected_reports.h"
#include "program_runner.h"

using namespace testing_support;

namespace {

// FNV-1a, 64 bits.
std::uint64_t Hash(const std::string& bytes) {
  std::uint64_t h = 0xCBF29CE484222325u;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3u;
  }
  return h;
}

std::string FirstReports(std::size_t reports) {
  RunSetup setup;
  setup.program = HEXCHECK_PATH;
  setup.output_limit = reports * ReportLength;
  return RunProgram(setup).output;
}

TEST(HexcheckReports, TheFirstHundredThousandByteForByte) {
  constexpr std::size_t reports = 100'000;
  const std::string output = FirstReports(reports);
  ASSERT_EQ(output.size(), reports * ReportLength);
  EXPECT_EQ(Hash(output), 0xA5129AB9A1C65C2Au);
}

// Reports of the run counted from 0, the unit cube's: in each the square
// dB dB prints otherwise once rounded to a double (the last digit one
// lower, or one higher for the last).
TEST(HexcheckReports, DeterminantLinesOfTheExtendedSquare) {
  struct {
    std::size_t report;
    const char* line;
  } const cases[] = {
      {30, " 5.06922388585712E-0007 =  5.06922388585715E-0007"},
      {65, " 4.91103674852908E-0007 =  4.91103674852913E-0007"},
      {165, " 5.52584620157400E-0007 =  5.52584620157400E-0007"},
      {191, " 7.62658488228853E-0006 =  7.62658488228854E-0006"},
      {627, " 9.90119543836690E-0005 =  9.90119543836689E-0005"},
  };
  const auto lines = Lines(FirstReports(628));
  ASSERT_EQ(lines.size(), 628u * 24);
  for (const auto& c : cases) EXPECT_EQ(lines[24 * c.report + 12], c.line) << "report " << c.report;
}

}  // namespace
