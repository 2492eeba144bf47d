#include <rezirevi/ellipsoid.h>

#include <cstdint>

#include <rezirevi/extended.h>
#include <rezirevi/faults.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

// a b - c d from elements of m, both products and the difference in
// extended precision, rounded once; the elements are loaded for this
// cofactor alone (as in DeterminantOfColumns).
struct Element {
  int r, c;
};
[[gnu::always_inline]] inline void Cofactor(double& to, const Matrix3& m, Element a, Element b,
                                            Element c, Element d) {
  const auto& e = vectors_detail::Loaded(&m)->m;
  StoreRounded(to, ToExtended(e[a.r][a.c]) * e[b.r][b.c] - ToExtended(e[c.r][c.c]) * e[d.r][d.c]);
}

// The cofactors and the determinant, formed before anything is divided.
struct Adjugate {
  double c[3][3];
  double d;
};

Adjugate AdjugateOf(const Matrix3& m, double determinant) {
  Adjugate r;
  auto& c = r.c;
  Cofactor(c[0][0], m, {1, 1}, {2, 2}, {1, 2}, {2, 1});
  Cofactor(c[0][1], m, {1, 2}, {2, 0}, {1, 0}, {2, 2});
  Cofactor(c[0][2], m, {1, 0}, {2, 1}, {1, 1}, {2, 0});
  Cofactor(c[1][0], m, {0, 2}, {2, 1}, {0, 1}, {2, 2});
  Cofactor(c[1][1], m, {0, 0}, {2, 2}, {0, 2}, {2, 0});
  Cofactor(c[1][2], m, {0, 1}, {2, 0}, {0, 0}, {2, 1});
  Cofactor(c[2][0], m, {0, 1}, {1, 2}, {0, 2}, {1, 1});
  Cofactor(c[2][1], m, {0, 2}, {1, 0}, {0, 0}, {1, 2});
  Cofactor(c[2][2], m, {0, 0}, {1, 1}, {0, 1}, {1, 0});
  r.d = determinant;
  return r;
}

// The transposed cofactors divided by the determinant.
Matrix3 Divided(const Adjugate& a) {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) StoreRounded(r.m[i][j], ToExtended(a.c[j][i]) / a.d);
  return r;
}

}  // namespace

// The determinant comes from the rounded Sarrus sum, not from the
// cofactors: the last bits of every element of the inverse depend on it.
__attribute__((noinline)) Matrix3 InvertMatrix(const Matrix3& m, double determinant) {
  const Adjugate a = AdjugateOf(m, determinant);
  if (a.d == 0)  // +0.0 and -0.0 alike, no tolerance
    RaiseFault(
        {Fault::singular_matrix, 0, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))});
  return Divided(a);
}

Matrix3 InvertMatrix(const Matrix3& m) { return InvertMatrix(m, Determinant(m)); }

std::optional<Matrix3> CheckedInverse(const Matrix3& m) {
  const Adjugate a = AdjugateOf(m, Determinant(m));
  if (a.d == 0) return std::nullopt;
  return Divided(a);
}

// w = m v row by row, then s = w . v, each step rounded to a double; the
// product is added to the running value, not the other way round.
double QuadraticForm(const Matrix3& m, const Vector3& v) {
  double w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = +0.0;
    for (int j = 0; j < 3; ++j) StoreRounded(w[i], ToExtended(m.m[i][j]) * Component(v, j) + w[i]);
  }
  double s = +0.0;
  for (int i = 0; i < 3; ++i) StoreRounded(s, ToExtended(w[i]) * Component(v, i) + s);
  return s;
}

}  // namespace rezirevi
