// The text forms: the default real form, the integer form, the error line.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <rezirevi/error_line.h>
#include <rezirevi/powers_of_ten.h>
#include <rezirevi/real_form.h>
#include "hard_values.h"
#include "literal_real_form.h"
#include "long_double.h"

using namespace rezirevi;

namespace {

std::string Form(long double x) {
  char text[DefaultRealFormLength];
  FormatDefaultReal(testing_support::FromLongDouble(x), text);
  const double d = static_cast<double>(x);
  if (d == x || std::isnan(x)) {  // a double: its own entry gives the same
    char again[DefaultRealFormLength];
    FormatDefaultReal(d, again);
    EXPECT_EQ(std::string(again, DefaultRealFormLength), std::string(text, DefaultRealFormLength));
  }
  return std::string(text, DefaultRealFormLength);
}

std::string Integer(std::int32_t v) {
  char text[IntegerFormMaxLength];
  return std::string(text, FormatInteger(v, text));
}

struct FormCase {
  double value;
  const char* text;
};

TEST(DefaultRealForm, KnownValues) {
  const FormCase cases[] = {
      {1, " 1.00000000000000E+0000"},
      {-0.5, "-5.00000000000000E-0001"},
      {0, " 0.00000000000000E+0000"},
      {-0.0, "-0.00000000000000E+0000"},
      {3.5, " 3.50000000000000E+0000"},
      {19.242255003237485, " 1.92422550032375E+0001"},
      {4.397388463573454e-9, " 4.39738846357345E-0009"},
      {2.0 / 3, " 6.66666666666667E-0001"},
      {1 - 0x1p-53, " 1.00000000000000E+0000"},
      {std::nextafter(10.0, 0.0), " 1.00000000000000E+0001"},
      // Scaled to 10 or more: rounded to 16 digits, then cut after the 15th.
      {12.345678901234567, " 1.23456789012345E+0001"},
      {100, " 1.00000000000000E+0002"},
      {0.1, " 1.00000000000000E-0001"},
      {0x1p-1074, " 4.94065645841247E-0324"},
      {std::numeric_limits<double>::max(), " 1.79769313486232E+0308"},
      {std::numeric_limits<double>::min(), " 2.22507385850720E-0308"},
      {1.0945521896416071e-06, " 1.09455218964160E-0006"},
      {-123456789.0, "-1.23456789000000E+0008"},
      {9.999999999999995, " 9.99999999999999E+0000"},
      {1e22, " 1.00000000000000E+0022"},
      {1e-5, " 1.00000000000000E-0005"},
  };
  for (const auto& c : cases) EXPECT_EQ(Form(c.value), c.text) << c.value;
}

TEST(DefaultRealForm, WordsForNanAndInfinities) {
  EXPECT_EQ(Form(std::numeric_limits<long double>::quiet_NaN()), std::string(20, ' ') + "Nan");
  EXPECT_EQ(Form(-std::numeric_limits<long double>::quiet_NaN()), std::string(20, ' ') + "Nan");
  EXPECT_EQ(Form(std::numeric_limits<long double>::infinity()), std::string(19, ' ') + "+Inf");
  EXPECT_EQ(Form(-std::numeric_limits<long double>::infinity()), std::string(19, ' ') + "-Inf");
  // Encodings that no arithmetic makes and the x87 refuses as operands: an
  // unnormal (found by fuzzing: it once kept the scaling loop going) and a
  // pseudo-infinity.
  for (ExtendedBits b : {ExtendedBits{0x0080002100000000u, 0x3FFF}, ExtendedBits{0, 0x7FFF}}) {
    char text[DefaultRealFormLength];
    FormatDefaultReal(FromBits(b), text);
    EXPECT_EQ(std::string(text, DefaultRealFormLength), std::string(20, ' ') + "Nan");
  }
}

// Values beyond the range of doubles take the same road, and keep their
// four exponent digits.
TEST(DefaultRealForm, ExtendedValuesOutsideTheDoubleRange) {
  SKIP_WITHOUT_X87();
#if REZIREVI_X87_LONG_DOUBLE_IN_TESTS  // constants of the x87 format
  EXPECT_EQ(Form(1e1000L), " 1.00000000000000E+1000");
  EXPECT_EQ(Form(std::numeric_limits<long double>::max()), " 1.18973149535723E+4932");
  EXPECT_EQ(Form(std::numeric_limits<long double>::denorm_min()), " 3.64519953188247E-4951");
#endif
}

// Every double's form must read back within the documented rounding:
// 15 significant digits of a value rounded to 16 (or to 17 when scaled to
// 10 or more), so within 1.1 units of the 15th digit.
TEST(DefaultRealForm, ReadsBackWithinItsRounding) {
  std::uint64_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const std::uint64_t bits = (state >> 1) & 0x7FEFFFFFFFFFFFFFu;
    double d;
    std::memcpy(&d, &bits, 8);
    if (d == 0) continue;
    const std::string text = Form(d);
    const long double back = std::strtold(text.c_str(), nullptr);
    const long double relative = std::fabs((back - d) / d);
    ASSERT_LT(relative, 1.1e-14L) << text << " for " << d;
    ASSERT_EQ(text.size(), 23u);
  }
}

// The table's bit patterns against the compiler's own correctly rounded
// reading of the decimal literals.
TEST(PowersOfTen, MatchTheCompilersLiterals) {
  SKIP_WITHOUT_X87();
#if REZIREVI_X87_LONG_DOUBLE_IN_TESTS  // constants of the x87 format
  const long double small[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                               1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
                               1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L,
                               1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
  for (int n = 0; n < 32; ++n) {
    const auto& p = SmallPowersOfTen[n];
    EXPECT_EQ(testing_support::ToLongDouble(ExtendedConstant(p.significand, p.exponent)), small[n])
        << n;
  }
  const long double large[] = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L,
                               1e192L, 1e224L, 1e256L, 1e288L, 1e320L, 1e4928L};
  const int index[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 154};
  for (int i = 0; i < 12; ++i) {
    const auto& p = LargePowersOfTen[index[i]];
    EXPECT_EQ(testing_support::ToLongDouble(ExtendedConstant(p.significand, p.exponent)), large[i])
        << index[i];
  }
#endif
}

TEST(IntegerForm, DigitsAloneWithASignWhenNegative) {
  EXPECT_EQ(Integer(0), "0");
  EXPECT_EQ(Integer(19), "19");
  EXPECT_EQ(Integer(-7), "-7");
  EXPECT_EQ(Integer(2147483647), "2147483647");
  EXPECT_EQ(Integer(-2147483647 - 1), "-2147483648");
}

TEST(ErrorLine, CodeRightAlignedAndAddressInUppercaseHex) {
  char line[ErrorLineLength];
  FormatErrorLine(6, 0x1A2B, line);
  EXPECT_EQ(std::string(line, ErrorLineLength), "Runtime error   6 at 00001A2B\r\n");
  FormatErrorLine(200, 0xDEADBEEF, line);
  EXPECT_EQ(std::string(line, ErrorLineLength), "Runtime error 200 at DEADBEEF\r\n");
  FormatErrorLine(32, 0, line);
  EXPECT_EQ(std::string(line, ErrorLineLength), "Runtime error  32 at 00000000\r\n");
}

}  // namespace

namespace {

TEST(DefaultRealForm, FastFormatterMatchesTheLiteralTranscription) {
  SKIP_WITHOUT_X87();
  testing_support::HardValues values;
  char fast[DefaultRealFormLength], literal[DefaultRealFormLength];
  for (int i = 0; i < 10'000'000; ++i) {
    long double x = values.Value();
    if (values.Next() & 1) x = -x;
    const Extended e = testing_support::FromLongDouble(x);
    FormatDefaultReal(e, fast);
    testing_support::LiteralDefaultReal(e, literal);
    ASSERT_EQ(std::string(fast, DefaultRealFormLength), std::string(literal, DefaultRealFormLength))
        << std::hexfloat << x;
    const double d = static_cast<double>(x);
    if (d == x) {  // a double: its own entry, too
      FormatDefaultReal(d, fast);
      ASSERT_EQ(std::string(fast, DefaultRealFormLength),
                std::string(literal, DefaultRealFormLength))
          << std::hexfloat << d;
    }
  }
}

}  // namespace

namespace {

// The values of a line or a matrix formatted together give the same fields
// as one by one: batches of every length up to a matrix's nine, each field
// against the literal transcription.
TEST(DefaultRealForm, FormattedTogetherAsOneByOne) {
  testing_support::HardValues values;
  double batch[9];
  char together[9][DefaultRealFormLength], literal[DefaultRealFormLength];
  for (int round = 0; round < 200'000; ++round) {
    const std::size_t count = 1 + static_cast<std::size_t>(round % 9);
    for (std::size_t i = 0; i < count; ++i) {
      const double d = static_cast<double>(values.Value());
      batch[i] = (values.Next() & 1) ? -d : d;
    }
    FormatDefaultReals(batch, count, together[0]);
    for (std::size_t i = 0; i < count; ++i) {
      testing_support::LiteralDefaultReal(ToExtended(batch[i]), literal);
      ASSERT_EQ(std::string(together[i], DefaultRealFormLength),
                std::string(literal, DefaultRealFormLength))
          << std::hexfloat << batch[i] << " at " << i << " of " << count;
    }
  }
}

}  // namespace
