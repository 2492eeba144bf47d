// Reads hexahedra, one a line as 24 numbers (the x, y and z of corners 0 to
// 7, corner k on the upper x side when bit 0 of k is set, upper y for bit 1,
// upper z for bit 2), and prints for each its volume and the values of its
// variance ellipsoid at the six octahedron vertices, which are 1 up to
// rounding.
//
// Exit codes: 0 when every line was a hexahedron, 2 for a malformed line, 3
// for a hexahedron whose variance matrix is singular, 4 for an arithmetic
// fault (a coordinate so large that the values overflow), 5 when the
// floating-point unit is not in the mode the library needs.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include <rezirevi/rezirevi.h>

namespace {

using namespace rezirevi;

std::string RealText(double x) {
  char text[DefaultRealFormLength];
  FormatDefaultReal(x, text);
  return {text, DefaultRealFormLength};
}

// The 24 numbers of a line, or nothing when it holds anything else.
std::optional<Hexahedron> ParseHexahedron(const std::string& line) {
  Hexahedron h{};
  const char* p = line.data();
  const char* const end = line.data() + line.size();
  for (int i = 0; i < 24; ++i) {
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    double value;
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc{}) return std::nullopt;
    p = next;
    double* corner[3] = {&h.c[i / 3].x, &h.c[i / 3].y, &h.c[i / 3].z};
    *corner[i % 3] = value;
  }
  while (p != end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
  if (p != end) return std::nullopt;
  return h;
}

int Fail(long number, const char* what, int code) {
  std::cerr << "hexahedron_volumes: line " << number << ": " << what << "\n";
  return code;
}

}  // namespace

int main() {
  if (!ExtendedModeIsSound()) {
    std::cerr << "hexahedron_volumes: the x87 is not at 64-bit precision, rounding to nearest\n";
    return 5;
  }
  std::string line;
  for (long number = 1; std::getline(std::cin, line); ++number) {
    const std::optional<Hexahedron> h = ParseHexahedron(line);
    if (!h) return Fail(number, "expected 24 numbers", 2);

    ClearExtendedFlags();
    const Octahedron o = OctahedronOf(*h);
    const std::optional<Matrix3> inverse = CheckedInverse(VarianceMatrix(o));
    if (!inverse) return Fail(number, "the variance matrix is singular", 3);
    const double volume = HexahedronVolume(*h);
    double ellipse[6];
    for (int i = 0; i < 3; ++i) {
      ellipse[i] = QuadraticForm(*inverse, o.v[i + 1]);
      ellipse[i + 3] = QuadraticForm(*inverse, ScaleVector(o.v[i + 1], -1.0));
    }
    // Without the programs' run-time nothing traps: the flags tell.
    constexpr unsigned faults =
        extended_flags::invalid | extended_flags::divide_by_zero | extended_flags::overflow;
    if ((ExtendedFlags() & faults) != 0) return Fail(number, "arithmetic fault", 4);

    std::cout << "volume " << RealText(volume) << "\nellipse";
    for (double e : ellipse) std::cout << ' ' << RealText(e);
    std::cout << '\n';
  }
  return 0;
}
