// Searches arguments whose e^x lies nearest a midpoint between two values of
// the x87 format, for the exponential test's table of hard cases.
//
// Where the argument's spacing is much finer than the result's, the
// argument nearest ln M for a midpoint M has e^x within a small part of the
// result's spacing of M: near 0, and deep in the denormal range where the
// result has few bits.  Each candidate is measured with MPFR at 600 bits and
// printed with its distance from the midpoint in units of the result's
// spacing.  Usage: exponential_hard_cases [candidates per binade].
#include <mpfr.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mpfr_real.h"
#include "xorshift.h"

namespace {

constexpr mpfr_prec_t Precision = 600;

std::uint64_t state = 88172645463325252u;
std::uint64_t Next() { return testing_support::XorShift(state); }

// The distance of e^x from the midpoint m, in units of spacing 2^spacing.
double Distance(mpfr_srcptr x, mpfr_srcptr m, long spacing) {
  mpfr_t e;
  mpfr_init2(e, Precision);
  mpfr_exp(e, x, MPFR_RNDN);
  mpfr_sub(e, e, m, MPFR_RNDN);
  mpfr_mul_2si(e, e, -spacing, MPFR_RNDN);
  const double d = mpfr_get_d(e, MPFR_RNDN);
  mpfr_clear(e);
  return d;
}

// The 64-bit argument nearest ln m, then its distance.
void Try(mpfr_srcptr m, long spacing, double threshold) {
  mpfr_t l;
  mpfr_init2(l, 64);
  mpfr_log(l, m, MPFR_RNDN);
  const double d = Distance(l, m, spacing);
  if (d != 0 && (d < 0 ? -d : d) < threshold) {
    const oracle::Real x = [&] {
      oracle::Real r;
      mpfr_set(r.get(), l, MPFR_RNDN);
      return r;
    }();
    const rezirevi::ExtendedBits b = x.Bits();
    mpfr_printf("x = %Ra  bits %04x:%016llx  distance %.3e\n", l, b.sign_exponent,
                static_cast<unsigned long long>(b.significand), d);
  }
  mpfr_clear(l);
}

}  // namespace

int main(int argc, char** argv) {
  const long per_binade = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
  mpfr_t m;
  mpfr_init2(m, Precision);
  // Near 1: midpoints 1 + (2j + 1) 2^-64 above and 1 - (2j + 1) 2^-65 below,
  // for x from about 2^-62 to 2^-12.
  for (int k = 12; k <= 62; ++k)
    for (long i = 0; i < per_binade; ++i) {
      const std::uint64_t j = (Next() >> (k + 1)) | (std::uint64_t{1} << (62 - k));
      for (int below = 0; below <= 1; ++below) {
        mpfr_set_ui_2exp(m, 2 * j + 1, below ? -65 : -64, MPFR_RNDN);
        if (below)
          mpfr_ui_sub(m, 1, m, MPFR_RNDN);
        else
          mpfr_add_ui(m, m, 1, MPFR_RNDN);
        Try(m, below ? -64 : -63, 0x1p-50);
      }
    }
  // Denormal results of b bits: midpoints (2j + 1) 2^-16446 for j below 2^b.
  for (int bits = 1; bits <= 24; ++bits)
    for (long i = 0; i < per_binade; ++i) {
      const std::uint64_t j = (Next() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
      mpfr_set_ui_2exp(m, 2 * j + 1, -16446, MPFR_RNDN);
      Try(m, -16445, 0x1p-50);
    }
  mpfr_clear(m);
  return 0;
}
