// Seeded random inputs for the differential tests: doubles with all 53 bits
// of their significands random, cubes with perturbed corners, arbitrary
// eight corners and matrices, some of them nearly singular.
#pragma once

#include <cmath>
#include <cstdint>

#include <rezirevi/octahedron.h>
#include <rezirevi/vectors.h>
#include <rezirevi/volumes.h>
#include "xorshift.h"

namespace testing_support {

class RandomGeometry {
 public:
  explicit RandomGeometry(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}

  std::uint64_t Next() { return testing_support::XorShift(state_); }

  // In [0, 1), all 53 bits random.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

  // A full 53-bit double of either sign with magnitude in [2^low, 2^high).
  double Scaled(int low, int high) {
    const double m = 1 + Unit();
    const int e = low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low));
    return (Next() & 1 ? -1 : 1) * std::ldexp(m, e);
  }

  rezirevi::Vector3 Point(int low, int high) {
    return {Scaled(low, high), Scaled(low, high), Scaled(low, high)};
  }

  // A box with random edges and offset, every coordinate then moved by a
  // relative amount of 2^-1 to 2^-50: convex, warped or tangled.
  rezirevi::Hexahedron PerturbedCube() {
    const double size[3] = {std::ldexp(1 + Unit(), -3 + static_cast<int>(Next() % 8)),
                            std::ldexp(1 + Unit(), -3 + static_cast<int>(Next() % 8)),
                            std::ldexp(1 + Unit(), -3 + static_cast<int>(Next() % 8))};
    const rezirevi::Vector3 offset = Point(-4, 8);
    const int k = 1 + static_cast<int>(Next() % 50);
    rezirevi::Hexahedron h;
    for (int c = 0; c < 8; ++c) {
      double p[3];
      for (int a = 0; a < 3; ++a) {
        const double side = ((c >> a) & 1) != 0 ? size[a] : 0;
        p[a] = side + size[a] * std::ldexp(2 * Unit() - 1, -k);
      }
      h.c[c] = {offset.x + p[0], offset.y + p[1], offset.z + p[2]};
    }
    return h;
  }

  // Eight corners anywhere in a cube of side 2^e around the origin.
  rezirevi::Hexahedron ArbitraryCorners() {
    const int e = -6 + static_cast<int>(Next() % 16);
    rezirevi::Hexahedron h;
    for (auto& c : h.c) c = Point(e - 8, e);
    return h;
  }

  rezirevi::Hexahedron Hexahedron() { return Next() % 2 ? PerturbedCube() : ArbitraryCorners(); }

  // Entries of mixed magnitudes; one in four nearly singular (a row close
  // to a combination of the others), where cancellation shows every rounding.
  rezirevi::Matrix3 Matrix() {
    rezirevi::Matrix3 m;
    const int e = -4 + static_cast<int>(Next() % 8);
    for (auto& row : m.m)
      for (double& v : row) v = Scaled(e - 6, e + 1);
    if (Next() % 4 == 0) {
      const double a = Scaled(-2, 1), b = Scaled(-2, 1);
      for (int c = 0; c < 3; ++c)
        m.m[2][c] = (a * m.m[0][c] + b * m.m[1][c]) * (1 + std::ldexp(Unit(), -40));
    }
    return m;
  }

 private:
  std::uint64_t state_;
};

}  // namespace testing_support
