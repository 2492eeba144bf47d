// Vectors and 3x3 matrices of doubles, and the determinant.
#pragma once

#include <rezirevi/extended.h>
#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

struct Vector3 {
  double x;
  double y;
  double z;
};

// Row by row: m[r][c] is element 3 r + c.  The library puts vectors into the
// columns.
struct Matrix3 {
  double m[3][3];
};

Vector3 MakeVector(double x, double y, double z);
Vector3 AddVectors(Vector3 a, Vector3 b);
Vector3 SubtractVectors(Vector3 a, Vector3 b);  // a - b
Vector3 ScaleVector(Vector3 v, double f);
double Determinant(const Matrix3& m);

namespace vectors_detail {

// p itself, as a value the optimiser cannot see through: each component
// read through it is loaded where it is used, as the memory operand of the
// x87 operation, instead of being kept on the x87's stack of eight
// registers, which then overflows into 80-bit copies in memory.
template <class T>
[[gnu::always_inline]] inline const T* Loaded(const T* p) {
  asm volatile("" : "+r"(p));
  return p;
}

}  // namespace vectors_detail

// The determinant of the matrix with columns c0, c1, c2 (element [r][c] is
// component r of column c): the six triple products of the rule of Sarrus,
// each (first * second) * third, summed left to right, all in extended
// precision and rounded once.  Which two factors meet first and the order
// of the sum decide the last bits of the result.  Each product is added as
// soon as it is formed, from operands loaded for it.
[[gnu::always_inline]] inline double DeterminantOfColumns(const Vector3& c0, const Vector3& c1,
                                                          const Vector3& c2) {
  using vectors_detail::Loaded;
  auto product = [](double a, const double* b, const double* c) {
    return ToExtended(a) * *Loaded(b) * *Loaded(c);
  };
  Extended s = product(Loaded(&c0)->x, &c1.y, &c2.z);
  s = s + product(Loaded(&c1)->x, &c2.y, &c0.z);
  s = s + product(Loaded(&c2)->x, &c0.y, &c1.z);
  s = s - product(Loaded(&c0)->x, &c2.y, &c1.z);
  s = s - product(Loaded(&c1)->y, &c2.x, &c0.z);
  s = s - product(Loaded(&c2)->z, &c1.x, &c0.y);
  return RoundToDouble(s);
}

// Component 0 is x, 1 is y, 2 is z.
inline double Component(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

}  // namespace rezirevi
