// The x87 format's arithmetic and the stores to a double, done by MPFR: an
// oracle that shares no code with either implementation of Extended.
//
// A Real is an MPFR number of 64 bits.  Every operation rounds its exact
// result once to 64 bits and then into the x87 format's exponent range,
// denormals included (emin and emax set around the operation, restored
// after it); a store to a double rounds once to 53 bits in the double's
// range, subnormals included.  The flags are the x87's with every exception
// masked.
#pragma once

#include <mpfr.h>
#include <cstdint>

#include <rezirevi/extended_bits.h>

namespace oracle {

// The x87 status word's exception flags.
namespace raised {
inline constexpr unsigned invalid = 0x01;
inline constexpr unsigned divide_by_zero = 0x04;
inline constexpr unsigned overflow = 0x08;
inline constexpr unsigned underflow = 0x10;
inline constexpr unsigned inexact = 0x20;
}  // namespace raised

class Real {
 public:
  Real() {
    Init();
    mpfr_set_zero(v_, 1);
  }
  // Exact: every double is a 64-bit number.
  Real(double d) {  // NOLINT(google-explicit-constructor): reads as the formulas do
    Init();
    mpfr_set_d(v_, d, MPFR_RNDN);
  }
  Real(const Real& other) {
    Init();
    mpfr_set(v_, other.v_, MPFR_RNDN);
  }
  Real& operator=(const Real& other) {
    if (this != &other) mpfr_set(v_, other.v_, MPFR_RNDN);
    return *this;
  }
  ~Real() = default;  // the limb lives in the object: nothing to free

  static Real FromBits(rezirevi::ExtendedBits b);
  // The value as the x87 format holds it; the caller guarantees that it is
  // one (a result of the operations below).
  rezirevi::ExtendedBits Bits() const;

  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  void Init() {
    mpfr_custom_init(limb_, 64);
    mpfr_custom_init_set(v_, MPFR_ZERO_KIND, 0, 64, limb_);
  }
  mp_limb_t limb_[1];
  mpfr_t v_;
};

// r, an operation's result of precision 64 with its ternary value t, the
// exponent unbounded, brought into the x87 format's range; returns the
// flags the x87 raises for it.  Tininess is judged after rounding to 64
// bits with the exponent unbounded, as the x87 judges it.
unsigned FitExtended(mpfr_ptr r, int t);

// The operations of the format, each rounded once; flags are ORed into
// *flags when it is given.
Real Add(const Real& a, const Real& b, unsigned* flags = nullptr);
Real Subtract(const Real& a, const Real& b, unsigned* flags = nullptr);
Real Multiply(const Real& a, const Real& b, unsigned* flags = nullptr);
Real Divide(const Real& a, const Real& b, unsigned* flags = nullptr);
Real SquareRoot(const Real& a, unsigned* flags = nullptr);
Real Absolute(const Real& a);  // exact
Real Negate(const Real& a);    // exact

inline Real operator+(const Real& a, const Real& b) { return Add(a, b); }
inline Real operator-(const Real& a, const Real& b) { return Subtract(a, b); }
inline Real operator*(const Real& a, const Real& b) { return Multiply(a, b); }
inline Real operator/(const Real& a, const Real& b) { return Divide(a, b); }
inline Real operator-(const Real& a) { return Negate(a); }

// The store to a double: rounded once to 53 bits in the double's range.
double StoreDouble(const Real& a, unsigned* flags = nullptr);

}  // namespace oracle
