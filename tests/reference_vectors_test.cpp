// The software Extended, the exponential and the default real form held
// against reference vectors written on x86-64 from its x87 unit, from MPFR
// reference and the literal transcription: for the machines without the x87,
// the same comparisons as the tests that have it, record by record.
#include <gtest/gtest.h>
#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <rezirevi/exponential.h>
#include <rezirevi/real_form.h>
#include "extended_operations.h"
#include "literal_real_form.h"
#include "vector_file.h"

using namespace testing_support;

namespace {

// A missing or cut file would otherwise give a loop with nothing to compare and a test that
// passes. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value.
std::vector<VectorRecord> Records(const char* file) {
  const std::string path = std::string(REZIREVI_VECTORS_DIR) + "/" + file;
  std::vector<VectorRecord> records = ReadRecords(path);
  EXPECT_GT(records.size(), 1000u) << "no reference vectors in " << path;
  return records;
}

// The index i names the sign and exponent field and i + 1 the significand, so At(r, 2) reads
// fields 2 and 3. Nothing is checked here: callers establish the record's size first.
ExtendedBits At(const VectorRecord& r, std::size_t i) {
  return {r.fields[i + 1], static_cast<std::uint16_t>(r.fields[i])};
}

// Equality is of bits, not of values: -0 differs from +0, and NaNs must agree in sign and payload.
bool Same(ExtendedBits a, ExtendedBits b) {
  return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

std::string Show(const VectorRecord& r) {
  std::ostringstream s;
  s << r.name << std::hex;
  for (std::uint64_t f : r.fields) s << " " << f;
  s << " '" << r.text << "'";
  return s.str();
}

// Each record's shape: how many fields it has.
std::size_t FieldsOf(const std::string& name) {
  // An extended value takes two fields, so two operands, a result and the flags make 2 + 2 + 2 + 1
  // = 7.
  if (name == "add" || name == "subtract" || name == "multiply" || name == "divide") return 7;
  if (name == "root") return 7;  // the second operand unused
  // Two fields of operand, one of result and one of flags.
  if (name == "to_double" || name == "to_int64") return 4;
  if (name == "compare") return 5;
  // An unknown name also ends here. With three fields it goes on to be reported as an unknown
  // record; with any other number the size check stops the test.
  return 3;  // from_double, from_int64, from_uint64
}

TEST(ReferenceVectors, ExtendedOperationsAgreeWithTheX87) {
  int failures = 0, checked = 0;
  for (const VectorRecord& r : Records("extended_operations.txt")) {
    // An ASSERT, since the branches below index the fields unchecked; a malformed record ends the
    // test at once.
    ASSERT_EQ(r.fields.size(), FieldsOf(r.name)) << Show(r);
    bool same = true;
    unsigned flags = 0;
    const std::string& n = r.name;
    if (n == "add" || n == "subtract" || n == "multiply" || n == "divide" || n == "root") {
      const Op op = n == "add"        ? Op::add
                    : n == "subtract" ? Op::subtract
                    : n == "multiply" ? Op::multiply
                    : n == "divide"   ? Op::divide
                                      : Op::root;
      const Outcome soft = Software(op, At(r, 0), At(r, 2));
      // The flags of Outcome are compared as they stand, while those of the conversions below are
      // first cut down to ComparedFlags.
      same = Same(soft.bits, At(r, 4)) && soft.flags == r.fields[6];
    } else if (n == "to_double") {
      const double d = SoftToDouble(At(r, 0), flags);
      unsigned fast_flags = 0;
      // There are two software ways to a double, and both must give the recorded bits and flags.
      const double fast = SoftRoundToDouble(At(r, 0), fast_flags);
      same = std::bit_cast<std::uint64_t>(d) == r.fields[2] &&
             std::bit_cast<std::uint64_t>(fast) == r.fields[2] &&
             (flags & ComparedFlags) == r.fields[3] && (fast_flags & ComparedFlags) == r.fields[3];
    } else if (n == "to_int64") {
      const std::int64_t v = SoftToInt64(At(r, 0), flags);
      same = static_cast<std::uint64_t>(v) == r.fields[2] && (flags & ComparedFlags) == r.fields[3];
    } else if (n == "compare") {
      // The record holds the order plus 1, so SoftCompare has to answer -1, 0 or 1, and 2 for
      // unordered operands, which is stored as 3.
      same = SoftCompare(At(r, 0), At(r, 2)) + 1 == static_cast<int>(r.fields[4]);
    } else if (n == "from_double") {
      same = Same(SoftFromDouble(std::bit_cast<double>(r.fields[0])), At(r, 1));
    } else if (n == "from_int64") {
      same = Same(SoftFromInt64(static_cast<std::int64_t>(r.fields[0])), At(r, 1));
    } else if (n == "from_uint64") {
      same = Same(SoftFromUint64(r.fields[0]), At(r, 1));
    } else {
      ADD_FAILURE() << "unknown record " << Show(r);
    }
    ++checked;
    // Every difference is counted but only the first ten are printed; the check after the loop
    // gives the total.
    if (!same && ++failures <= 10) ADD_FAILURE() << "differs from the x87: " << Show(r);
  }
  EXPECT_EQ(failures, 0) << "of " << checked;
}

// The programs' own Extended too, hardware or software, where the x87 would
// not have trapped: its operators are what the programs compute with.
TEST(ReferenceVectors, TheProgramsExtendedAgreesWithTheX87) {
  int failures = 0;
  for (const VectorRecord& r : Records("extended_operations.txt")) {
    // Seven fields select the arithmetic records, and the size must be tested first because the
    // shorter ones have no field 6.
    if (r.fields.size() != 7 || r.fields[6] != 0) continue;
    const Extended a = FromBits(At(r, 0)), b = FromBits(At(r, 2));
    Extended result;
    // Only the five arithmetic names have seven fields, so the last branch is the square root,
    // which leaves b unused.
    if (r.name == "add")
      result = a + b;
    else if (r.name == "subtract")
      result = a - b;
    else if (r.name == "multiply")
      result = a * b;
    else if (r.name == "divide")
      result = a / b;
    else
      result = SquareRoot(a);
    if (!Same(BitsOf(result), At(r, 4)) && ++failures <= 10)
      ADD_FAILURE() << "differs from the x87: " << Show(r);
  }
  EXPECT_EQ(failures, 0);
}

TEST(ReferenceVectors, ExponentialIsCorrectlyRounded) {
  int failures = 0;
  for (const VectorRecord& r : Records("exponential.txt")) {
    ASSERT_EQ(r.fields.size(), 4u) << Show(r);
    // Fields 0 and 1 are the argument, 2 and 3 the expected result. No flags are recorded, so only
    // the bits are held to account.
    const ExtendedBits e = BitsOf(Exponential(FromBits(At(r, 0))));
    if (!Same(e, At(r, 2)) && ++failures <= 10)
      ADD_FAILURE() << "not the correctly rounded exponential: " << Show(r) << ", got " << std::hex
                    << e.sign_exponent << " " << e.significand;
  }
  EXPECT_EQ(failures, 0);
}

TEST(ReferenceVectors, DefaultRealFormAsTheLiteralTranscription) {
  int failures = 0;
  char fast[DefaultRealFormLength], literal[DefaultRealFormLength];
  for (const VectorRecord& r : Records("real_form.txt")) {
    if (r.name == "form_double") {
      ASSERT_EQ(r.fields.size(), 1u) << Show(r);
      FormatDefaultReal(std::bit_cast<double>(r.fields[0]), fast);
      // Only the formatting of the double is under test here. The copy makes the literal's
      // comparison below repeat that of the fast form, so one condition serves both kinds of
      // record.
      std::memcpy(literal, fast, DefaultRealFormLength);
    } else {
      ASSERT_EQ(r.fields.size(), 2u) << Show(r);
      FormatDefaultReal(FromBits(At(r, 0)), fast);
      // The transcription is run again here, not just trusted from the file, so a difference in
      // how this machine computes it shows up as well.
      LiteralDefaultReal(FromBits(At(r, 0)), literal);
    }
    // The length is given explicitly, so the comparison does not rely on a terminator in either
    // buffer.
    const std::string f(fast, DefaultRealFormLength), l(literal, DefaultRealFormLength);
    if ((f != r.text || l != r.text) && ++failures <= 10)
      ADD_FAILURE() << Show(r) << ": fast '" << f << "', literal '" << l << "'";
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
