// Writes the reference vectors that the machines without the x87 are held
// against: operands and the x87's own results and flags for every operation
// of the extended format, the exponential correctly rounded by MPFR, and
// the default real form from its literal transcription.  Built on x86 only.
//   reference_vectors DIRECTORY
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <rezirevi/real_form.h>
#include "extended_operations.h"
#include "hard_cases.h"
#include "hard_values.h"
#include "literal_real_form.h"
#include "mpfr_real.h"
#include "reference_geometry.h"
#include "uniform.h"
#include "vector_file.h"

using namespace testing_support;

namespace {

// Enough to reach every path of each operation, few enough for a few
// seconds under an emulator.
constexpr int OperationCount = 20000;

// Records hold the sign and exponent word first and the significand second, the reverse of
// ExtendedBits' own order, so a reader must swap them back.
std::uint64_t Field(ExtendedBits b) { return b.sign_exponent; }

// Every record puts its operands first, its result next and, where flags are kept, the flags last.
// The reading test indexes fields by position, so a change of shape here must be made there too.
void WriteOperations(std::FILE* out) {
  const struct {
    Op op;
    const char* name;
  } binary[] = {{Op::add, "add"},
                {Op::subtract, "subtract"},
                {Op::multiply, "multiply"},
                {Op::divide, "divide"},
                {Op::root, "root"}};
  // The five arithmetic operations take seeds 101 to 105, each with its own generator, so one's
  // operands do not depend on another's draws. The conversions and the comparison below share the
  // generator seeded 106, so an extra draw in one loop changes the records of those after it.
  std::uint64_t seed = 101;
  for (const auto& o : binary) {
    HardCases gen(seed++);
    for (int i = 0; i < OperationCount; ++i) {
      const ExtendedBits a = gen.Value(), b = gen.Partner(a);
      const Outcome r = Hardware(o.op, a, b);
      WriteRecord(out, o.name,
                  {Field(a), a.significand, Field(b), b.significand, Field(r.bits),
                   r.bits.significand, r.flags});
    }
  }
  HardCases gen(seed++);
  for (int i = 0; i < OperationCount; ++i) {
    const ExtendedBits a = gen.Value();
    // The volatile operands keep the compiler from converting at compile time or moving the
    // conversion across the clearing of the flags; either would leave flags that do not belong to
    // this operand.
    volatile long double x = FromBitsLD(a);
    // The exception flags are sticky: without this the record would also carry what earlier
    // conversions raised.
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double d = x;
    // Read before WriteRecord, whose own work could raise further flags.
    const unsigned flags = HardwareFlags();
    WriteRecord(
        out, "to_double",
        {Field(a), a.significand, std::bit_cast<std::uint64_t>(static_cast<double>(d)), flags});
  }
  for (int i = 0; i < OperationCount; ++i) {
    const ExtendedBits a = gen.IntegerRangeValue();
    volatile long double x = FromBitsLD(a);
    std::feclearexcept(FE_ALL_EXCEPT);
    // Rounds by the current mode, to nearest even unless changed, so 2.5 gives 2 and not 3.
    const long long v = std::llrint(x);
    const unsigned flags = HardwareFlags();
    WriteRecord(out, "to_int64", {Field(a), a.significand, static_cast<std::uint64_t>(v), flags});
  }
  for (int i = 0; i < OperationCount; ++i) {
    const ExtendedBits a = gen.Value(), b = gen.Partner(a);
    const long double x = FromBitsLD(a), y = FromBitsLD(b);
    // NaN is asked for first, because every ordered comparison with it is false and it would pass
    // for equal. Adding 1 below makes the order unsigned: less is 0, equal 1, greater 2 and
    // unordered 3.
    const int order = std::isnan(x) || std::isnan(y) ? 2 : x < y ? -1 : x > y ? 1 : 0;
    WriteRecord(
        out, "compare",
        {Field(a), a.significand, Field(b), b.significand, static_cast<std::uint64_t>(order + 1)});
  }
  for (int i = 0; i < OperationCount; ++i) {
    const std::uint64_t r = gen.Next();
    const double d = std::bit_cast<double>(r);
    // About one random pattern in 2048 is a NaN and gets no record, some ten of the 20000; the
    // integer records below are written regardless.
    if (!std::isnan(d)) {
      const ExtendedBits e = Bits(static_cast<long double>(d));
      WriteRecord(out, "from_double", {r, Field(e), e.significand});
    }
    // A shift by 0 to 63 spreads the magnitudes over all lengths, where r alone would nearly
    // always fill 60 bits or more. The negation wraps modulo 2^64, so 5 becomes the pattern of -5.
    const std::uint64_t magnitude = r >> (gen.Next() % 64);
    const auto v = static_cast<std::int64_t>(gen.Next() % 2 ? magnitude : 0u - magnitude);
    const ExtendedBits e = Bits(static_cast<long double>(v));
    WriteRecord(out, "from_int64", {static_cast<std::uint64_t>(v), Field(e), e.significand});
    // A 64-bit significand holds every 64-bit integer exactly, so these records need no flags.
    const ExtendedBits u = Bits(static_cast<long double>(r));
    WriteRecord(out, "from_uint64", {r, Field(u), u.significand});
  }
}

void WriteExponentials(std::FILE* out) {
  auto write = [&](long double x) {
    // e^x correctly rounded into the format, from MPFR.
    const ExtendedBits a = Bits(x);
    const ExtendedBits e = reference::Exponential(oracle::Real::FromBits(a)).Bits();
    WriteRecord(out, "exp", {Field(a), a.significand, Field(e), e.significand});
  };
  // The last two sweeps reach the ends of the format: e^x overflows just above 11356.52, turns
  // denormal below about -11355.1 and rounds to zero below about -11399.5.
  const struct {
    long double low, high;
    int count;
  } sweeps[] = {
      {-11000, 11000, 10000},      {-100, 0, 25000},       {-1, 1, 2500},
      {-0x1p-20L, 0x1p-20L, 1250}, {11350, 11356.5L, 500}, {-11400, -11000, 1000},
  };
  std::uint64_t state = 20261223;
  for (const auto& s : sweeps) {
    const long double middle = (s.low + s.high) / 2, half = (s.high - s.low) / 2;
    for (int i = 0; i < s.count; ++i) write(middle + Uniform(state, half));
  }
  // The programs' own arguments: e^-x for x = q / alpha^2.
  for (int i = 0; i <= 100000; i += 10) write(-static_cast<double>(i) * 0.0009765625);
  // Here 2^-70 is too small to move the result from 1, while -2^-64 gives the next value below 1.
  // The large arguments fall on both sides of overflow and far into underflow.
  for (long double x : {0.0L, -0.0L, 0x1p-70L, -0x1p-64L, 1.0L, -11400.0L, -11500.0L, 1e30L, -1e30L,
                        11356.0L, 11357.0L})
    write(x);
}

void WriteForms(std::FILE* out) {
  HardValues values;
  char text[rezirevi::DefaultRealFormLength];
  for (int i = 0; i < 50000; ++i) {
    long double x = values.Value();
    if (values.Next() & 1) x = -x;
    const ExtendedBits a = Bits(x);
    LiteralDefaultReal(FromBits(a), text);
    const std::string form(text, rezirevi::DefaultRealFormLength);
    WriteRecord(out, "form", {Field(a), a.significand}, form);
    const double d = static_cast<double>(x);
    // Only a value that survives narrowing unchanged has the same form as a double, so the one
    // text serves both records.
    if (d == x) WriteRecord(out, "form_double", {std::bit_cast<std::uint64_t>(d)}, form);
  }
  // Words and the ends of the range.
  for (ExtendedBits a :
       {ExtendedBits{0xC000000000000000u, 0x7FFF}, ExtendedBits{0x8000000000000000u, 0xFFFF},
        ExtendedBits{0, 0x7FFF}, ExtendedBits{0x0080002100000000u, 0x3FFF}, ExtendedBits{1, 0},
        ExtendedBits{~std::uint64_t{0}, 0x7FFE}, ExtendedBits{0, 0x8000}}) {
    // These operands are given as bits because arithmetic does not produce some of them, such as a
    // clear integer bit under exponent field 0x3FFF.
    LiteralDefaultReal(FromBits(a), text);
    WriteRecord(out, "form", {Field(a), a.significand},
                std::string(text, rezirevi::DefaultRealFormLength));
  }
}

bool WriteFile(const std::string& path, void (*write)(std::FILE*)) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  write(out);
  // The error state must be read while the stream is still open. Closing flushes the buffer and
  // can fail by itself, so both results count, and the file is closed even after a failed write.
  const bool written = std::ferror(out) == 0;
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fprintf(stderr, "usage: reference_vectors DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The first failure stops the chain, so later files are then not written. The names are the ones
  // the reading test opens.
  const bool written = WriteFile(dir + "/extended_operations.txt", WriteOperations) &&
                       WriteFile(dir + "/exponential.txt", WriteExponentials) &&
                       WriteFile(dir + "/real_form.txt", WriteForms);
  if (!written) std::perror(dir.c_str());
  return written ? 0 : 1;
}
