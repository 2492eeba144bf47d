// Standard input: the line reader on file descriptor 0.
#pragma once

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// Consumes standard input up to and including the next line end and
// discards it.  Opens standard input at the first call; before every read
// that may wait, delivers what standard output still holds.  A failure sets
// the pending input/output error; end of input is none.
void ReadLine();

}  // namespace rezirevi
