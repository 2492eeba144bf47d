// The one seeded generator of the tests' inputs: xorshift64 (shifts 13, 7
// and 17), on integers only, so that every machine draws the same sequence.
#pragma once

#include <cstdint>

namespace testing_support {

// Advances state, which must not be 0, and returns its new value.
inline std::uint64_t XorShift(std::uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

}  // namespace testing_support
