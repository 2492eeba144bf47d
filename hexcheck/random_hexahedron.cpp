#include "random_hexahedron.h"

namespace hexcheck::inline REZIREVI_VARIANT {

using rezirevi::Extended;

std::uint32_t RandomSeed = 0;

Extended NextRandom() {
  RandomSeed = RandomSeed * 134775813u + 1u;  // mod 2^32 by unsigned wrap-around
  // A 32-bit integer times a power of two: exact in extended precision, and
  // exact again when stored as a double.
  return rezirevi::ToExtended(RandomSeed) * rezirevi::ExtendedConstant(1, -32);
}

rezirevi::Hexahedron MakeHexahedron(bool isRandom) {
  rezirevi::Hexahedron h;
  for (int i = 0; i <= 1; ++i) {
    for (int j = 0; j <= 1; ++j) {
      for (int k = 0; k <= 1; ++k) {
        rezirevi::Vector3& corner = h.c[4 * i + 2 * j + k];
        rezirevi::StoreRounded(corner.z, NextRandom());
        rezirevi::StoreRounded(corner.y, NextRandom());
        rezirevi::StoreRounded(corner.x, NextRandom());
        if (!isRandom) corner = rezirevi::MakeVector(k, j, i);
      }
    }
  }
  return h;
}

}  // namespace hexcheck
