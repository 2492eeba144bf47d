// The random generator of hexcheck and the maker of its hexahedra.
#pragma once

#include <rezirevi/variant.h>
#include <cstdint>

#include <rezirevi/extended.h>
#include <rezirevi/volumes.h>

namespace hexcheck::inline REZIREVI_VARIANT {

// The generator's state: 0 at start, never seeded, so every run draws the
// same sequence.
extern std::uint32_t RandomSeed;

// Advances the state and returns it times 2^-32, a value in [0, 1).
rezirevi::Extended NextRandom();

// Three draws per corner, z then y then x, for corners 0 to 7 in turn,
// whatever isRandom says; without isRandom the corners are then overwritten
// with those of the unit cube.
rezirevi::Hexahedron MakeHexahedron(bool isRandom);

}  // namespace hexcheck
