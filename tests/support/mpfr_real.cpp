#include "mpfr_real.h"

namespace oracle {

namespace {

static_assert(GMP_NUMB_BITS == 64, "one limb holds a 64-bit significand");

// MPFR writes x = m 2^e with m in [1/2, 1).  The x87 format's least
// denormal is 2^-16445 = 2^-1 2^-16444 and its largest value lies below
// 2^16384; a double's least subnormal is 2^-1074 = 2^-1 2^-1073, its range
// ends below 2^1024.
constexpr mpfr_exp_t ExtendedEmin = -16444, ExtendedEmax = 16384;
constexpr mpfr_exp_t DoubleEmin = -1073, DoubleEmax = 1024;
// The least normal: 2^-16382 and 2^-1022, that is exponent -16381 and -1021.
constexpr mpfr_exp_t ExtendedNormalEmin = -16381, DoubleNormalEmin = -1021;

// The exponent range of an emulated format, for the life of the object.
class Range {
 public:
  Range(mpfr_exp_t emin, mpfr_exp_t emax) : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
  }
  ~Range() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  Range(const Range&) = delete;
  Range& operator=(const Range&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

// r rounded to its precision with the exponent unbounded, t its ternary
// value: into the range [emin, emax] with subnormals; the x87's flags.
unsigned Fit(mpfr_ptr r, int t, mpfr_exp_t emin, mpfr_exp_t emax, mpfr_exp_t normal_emin) {
  if (mpfr_nan_p(r)) return raised::invalid;
  if (mpfr_inf_p(r) || mpfr_zero_p(r)) return 0;  // exact: infinite or zero operands
  // Tiny when below the least normal after rounding to the precision.
  const mpfr_exp_t e = mpfr_get_exp(r);
  const bool tiny = e < normal_emin;
  // A normal result is already rounded as the format rounds it.
  if (!tiny && e <= emax) return t != 0 ? raised::inexact : 0;
  unsigned flags = 0;
  {
    const Range range(emin, emax);
    t = mpfr_check_range(r, t, MPFR_RNDN);
    t = mpfr_subnormalize(r, t, MPFR_RNDN);
  }
  if (t != 0) flags |= raised::inexact;
  if (mpfr_inf_p(r)) flags |= raised::overflow;
  if (tiny && t != 0) flags |= raised::underflow;
  return flags;
}

void Note(unsigned* flags, unsigned f) {
  if (flags != nullptr) *flags |= f;
}

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Real Operate(Binary op, const Real& a, const Real& b, unsigned* flags) {
  Real r;
  mpfr_clear_divby0();
  const int t = op(r.get(), a.get(), b.get(), MPFR_RNDN);
  unsigned f = FitExtended(r.get(), t);
  if (mpfr_divby0_p()) f |= raised::divide_by_zero;
  Note(flags, f);
  return r;
}

}  // namespace

unsigned FitExtended(mpfr_ptr r, int t) {
  return Fit(r, t, ExtendedEmin, ExtendedEmax, ExtendedNormalEmin);
}

Real Real::FromBits(rezirevi::ExtendedBits b) {
  Real r;
  const bool negative = (b.sign_exponent & 0x8000) != 0;
  const int field = b.sign_exponent & rezirevi::ExtendedMaxField;
  if (field == rezirevi::ExtendedMaxField) {
    if ((b.significand << 1) == 0)
      mpfr_set_inf(r.get(), negative ? -1 : 1);
    else
      mpfr_set_nan(r.get());
    return r;
  }
  // significand 2^(field - bias - 63), the denormals at the scale of field 1.
  static_assert(sizeof(unsigned long) == 8);
  mpfr_set_ui_2exp(r.get(), b.significand, (field == 0 ? 1 : field) - rezirevi::ExtendedBias - 63,
                   MPFR_RNDN);
  if (negative) mpfr_neg(r.get(), r.get(), MPFR_RNDN);
  return r;
}

rezirevi::ExtendedBits Real::Bits() const {
  const std::uint16_t sign = mpfr_signbit(v_) ? 0x8000 : 0;
  if (mpfr_nan_p(v_)) return {0xC000000000000000u, 0xFFFF};  // the default NaN
  if (mpfr_inf_p(v_)) return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7FFF)};
  if (mpfr_zero_p(v_)) return {0, sign};
  // |v| = limb 2^(e - 64), the limb's top bit set.
  const std::uint64_t significand = *static_cast<const mp_limb_t*>(mpfr_custom_get_significand(v_));
  const long exponent = static_cast<long>(mpfr_get_exp(v_)) - 64;  // of bit 0
  long field = exponent + 63 + rezirevi::ExtendedBias;
  std::uint64_t s = significand;
  if (field <= 0) {  // a denormal: at the scale of field 1
    s >>= 1 - field;
    field = 0;
  }
  return {s, static_cast<std::uint16_t>(sign | field)};
}

Real Add(const Real& a, const Real& b, unsigned* flags) { return Operate(mpfr_add, a, b, flags); }
Real Subtract(const Real& a, const Real& b, unsigned* flags) {
  return Operate(mpfr_sub, a, b, flags);
}
Real Multiply(const Real& a, const Real& b, unsigned* flags) {
  return Operate(mpfr_mul, a, b, flags);
}
Real Divide(const Real& a, const Real& b, unsigned* flags) {
  return Operate(mpfr_div, a, b, flags);
}

Real SquareRoot(const Real& a, unsigned* flags) {
  Real r;
  const int t = mpfr_sqrt(r.get(), a.get(), MPFR_RNDN);
  Note(flags, FitExtended(r.get(), t));
  return r;
}

Real Absolute(const Real& a) {
  Real r;
  mpfr_abs(r.get(), a.get(), MPFR_RNDN);
  return r;
}

Real Negate(const Real& a) {
  Real r;
  mpfr_neg(r.get(), a.get(), MPFR_RNDN);
  return r;
}

double StoreDouble(const Real& a, unsigned* flags) {
  mp_limb_t limb[1];
  mpfr_t d;
  mpfr_custom_init(limb, 53);
  mpfr_custom_init_set(d, MPFR_ZERO_KIND, 0, 53, limb);
  const int t = mpfr_set(d, a.get(), MPFR_RNDN);
  Note(flags, Fit(d, t, DoubleEmin, DoubleEmax, DoubleNormalEmin));
  return mpfr_get_d(d, MPFR_RNDN);  // exact now
}

}  // namespace oracle
