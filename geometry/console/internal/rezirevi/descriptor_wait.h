// Waiting on a descriptor that its opener left non-blocking.
#pragma once

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

// Waits until descriptor fd is ready for events (POLLIN or POLLOUT), or has
// hung up or failed, which the next read or write then reports.  Returns 0,
// or the code of a wait the system refused.
int WaitUntilReady(int fd, short events);

}  // namespace rezirevi
