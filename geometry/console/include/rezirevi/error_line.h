// The text of the run-time error line.
#pragma once

#include <cstddef>
#include <cstdint>

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// "Runtime error " code right-aligned in 3 places, " at ", 8 uppercase hex
// digits, then 13 10: 31 bytes.
inline constexpr std::size_t ErrorLineLength = 31;
void FormatErrorLine(int code, std::uint32_t address, char out[ErrorLineLength]);

}  // namespace rezirevi
