#include "reference_geometry.h"

namespace reference {

// Every call below is qualified: the library's functions of the same names
// would be found too, by the types of their arguments.

using oracle::Real;
using oracle::StoreDouble;

namespace {

double Get(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

Vector3 FromComponents(const double c[3]) { return Vector3{c[0], c[1], c[2]}; }

}  // namespace

// Component by component, x first: the extended result of the two doubles,
// stored.
Vector3 AddVectors(const Vector3& a, const Vector3& b) {
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = StoreDouble(Real(Get(a, i)) + Real(Get(b, i)));
  return FromComponents(c);
}

Vector3 SubtractVectors(const Vector3& a, const Vector3& b) {
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = StoreDouble(Real(Get(a, i)) - Real(Get(b, i)));
  return FromComponents(c);
}

Vector3 ScaleVector(const Vector3& v, double f) {
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = StoreDouble(Real(f) * Real(Get(v, i)));
  return FromComponents(c);
}

// Sarrus: six products (first * second) * third, then
// ((((p1 + p2) + p3) - p4) - p5) - p6, stored once.
double Determinant(const Matrix3& m) {
  const auto& a = m.m;
  const Real p1 = (Real(a[0][0]) * a[1][1]) * a[2][2];
  const Real p2 = (Real(a[0][1]) * a[1][2]) * a[2][0];
  const Real p3 = (Real(a[0][2]) * a[1][0]) * a[2][1];
  const Real p4 = (Real(a[0][0]) * a[1][2]) * a[2][1];
  const Real p5 = (Real(a[1][1]) * a[0][2]) * a[2][0];
  const Real p6 = (Real(a[2][2]) * a[0][1]) * a[1][0];
  return StoreDouble(((((p1 + p2) + p3) - p4) - p5) - p6);
}

// Edge vectors from vertex 0, stored; they are the columns of E; |det E| / 6
// in extended precision, stored.
double TetrahedronVolume(const Tetrahedron& t) {
  Vector3 e[3];
  for (int i = 1; i <= 3; ++i) e[i - 1] = reference::SubtractVectors(t.v[i], t.v[0]);
  Matrix3 edges;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) edges.m[r][i] = Get(e[i], r);
  return StoreDouble(oracle::Absolute(Real(reference::Determinant(edges))) / Real(6));
}

// The six tetrahedra of the table in order, sum = v + sum stored after each.
double HexahedronVolume(const Hexahedron& h) {
  static constexpr int rows[6][4] = {
      {0, 1, 3, 7}, {0, 1, 5, 7}, {0, 2, 3, 7}, {0, 2, 6, 7}, {0, 4, 5, 7}, {0, 4, 6, 7},
  };
  double sum = +0.0;
  for (const auto& row : rows) {
    const Tetrahedron t{{h.c[row[0]], h.c[row[1]], h.c[row[2]], h.c[row[3]]}};
    sum = StoreDouble(Real(reference::TetrahedronVolume(t)) + Real(sum));
  }
  return sum;
}

// The midpoint: corners 0 to 7 added to (0, 0, 0) one by one, times 0.125;
// each base vector: its face's four corners added one by one, times 0.25,
// minus the midpoint.
Octahedron OctahedronOf(const Hexahedron& h) {
  static constexpr int faces[3][4] = {{1, 3, 5, 7}, {2, 3, 6, 7}, {4, 5, 6, 7}};
  Octahedron o;
  Vector3 s{0, 0, 0};
  for (int corner = 0; corner < 8; ++corner) s = reference::AddVectors(s, h.c[corner]);
  o.v[0] = reference::ScaleVector(s, 0.125);
  for (int a = 0; a < 3; ++a) {
    Vector3 f{0, 0, 0};
    for (int corner : faces[a]) f = reference::AddVectors(f, h.c[corner]);
    o.v[a + 1] = reference::SubtractVectors(reference::ScaleVector(f, 0.25), o.v[0]);
  }
  return o;
}

Matrix3 BaseVectorMatrix(const Octahedron& o) {
  Matrix3 b;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b.m[i][j] = Get(o.v[j + 1], i);
  return b;
}

// For the base vectors in slots 1 to 3, the upper triangle in the order
// 00 01 02 11 12 22, each element := product + element, stored; then the
// lower triangle copied.
Matrix3 VarianceMatrix(const Octahedron& o) {
  Matrix3 v{};
  static constexpr int upper[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};
  for (int slot = 1; slot <= 3; ++slot)
    for (const auto& e : upper) {
      const Real product = Real(Get(o.v[slot], e[0])) * Get(o.v[slot], e[1]);
      v.m[e[0]][e[1]] = StoreDouble(product + v.m[e[0]][e[1]]);
    }
  v.m[1][0] = v.m[0][1];
  v.m[2][0] = v.m[0][2];
  v.m[2][1] = v.m[1][2];
  return v;
}

// C[i][j] = m[p][q] m[r][s] - m[t][u] m[v][w] from the table of cofactors,
// stored; the determinant by Determinant; R[i][j] = C[j][i] / d, stored.
Inverse InvertMatrix(const Matrix3& m) {
  const auto& a = m.m;
  static constexpr int table[3][3][8] = {
      {{1, 1, 2, 2, 1, 2, 2, 1}, {1, 2, 2, 0, 1, 0, 2, 2}, {1, 0, 2, 1, 1, 1, 2, 0}},
      {{0, 2, 2, 1, 0, 1, 2, 2}, {0, 0, 2, 2, 0, 2, 2, 0}, {0, 1, 2, 0, 0, 0, 2, 1}},
      {{0, 1, 1, 2, 0, 2, 1, 1}, {0, 2, 1, 0, 0, 0, 1, 2}, {0, 0, 1, 1, 0, 1, 1, 0}},
  };
  double c[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int* t = table[i][j];
      c[i][j] =
          StoreDouble(Real(a[t[0]][t[1]]) * a[t[2]][t[3]] - Real(a[t[4]][t[5]]) * a[t[6]][t[7]]);
    }
  const double d = reference::Determinant(m);
  Inverse r{d == 0, {}};
  if (r.singular) return r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m.m[i][j] = StoreDouble(Real(c[j][i]) / d);
  return r;
}

// w[i] = m[i][j] v[j] + w[i] for j = 0, 1, 2, from +0, stored each time;
// then s = w[i] v[i] + s the same way.
double QuadraticForm(const Matrix3& m, const Vector3& v) {
  double w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = +0.0;
    for (int j = 0; j < 3; ++j) w[i] = StoreDouble(Real(m.m[i][j]) * Get(v, j) + w[i]);
  }
  double s = +0.0;
  for (int i = 0; i < 3; ++i) s = StoreDouble(Real(w[i]) * Get(v, i) + s);
  return s;
}

Real Exponential(const Real& x) {
  Real r;
  const int t = mpfr_exp(r.get(), x.get(), MPFR_RNDN);
  oracle::FitExtended(r.get(), t);
  return r;
}

Real Pi() {
  Real r;
  mpfr_const_pi(r.get(), MPFR_RNDN);
  return r;
}

Contribution ElementContribution(const Hexahedron& h, const Vector3& point, double alpha,
                                 double sum) {
  const Octahedron o = reference::OctahedronOf(h);
  const Inverse inverse = reference::InvertMatrix(reference::VarianceMatrix(o));
  if (inverse.singular) return {true, sum};
  const Matrix3& m = inverse.m;
  const double s = StoreDouble(oracle::SquareRoot(Real(reference::Determinant(m))));
  const Vector3 d = reference::SubtractVectors(point, o.v[0]);
  const double q = reference::QuadraticForm(m, d);
  const double x = StoreDouble(Real(q) / (Real(alpha) * alpha));
  const double vol = reference::HexahedronVolume(h);
  const Real e = reference::Exponential(-Real(x)) * s;
  const Real dd = ((Real(alpha) * alpha) * alpha) * reference::Pi();
  const double share = StoreDouble((e / (oracle::SquareRoot(reference::Pi()) * dd)) * vol);
  return {false, StoreDouble(Real(sum) + share)};
}

ReportValues Report(const Hexahedron& h) {
  ReportValues r{};
  r.volume = reference::HexahedronVolume(h);
  const Octahedron o = reference::OctahedronOf(h);
  r.base = reference::BaseVectorMatrix(o);
  r.variance = reference::VarianceMatrix(o);
  const double db = reference::Determinant(r.base);
  r.base_determinant_squared = (Real(db) * db).Bits();
  r.variance_determinant = reference::Determinant(r.variance);
  const Inverse inverse = reference::InvertMatrix(r.variance);
  r.singular = inverse.singular;
  if (r.singular) return r;
  r.inverse = inverse.m;
  for (int i = 0; i < 3; ++i) {
    r.ellipse[i] = reference::QuadraticForm(r.inverse, o.v[i + 1]);
    r.ellipse[i + 3] =
        reference::QuadraticForm(r.inverse, reference::ScaleVector(o.v[i + 1], -1.0));
  }
  return r;
}

}  // namespace reference
