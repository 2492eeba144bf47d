// The pending input/output error: 0 while nothing has failed, else the code
// of the first failure, which the input/output check turns into the error end.
#pragma once

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace io_detail {
extern int pending;
// Reports the pending error to the fault policy, the place being the
// address this is called from: the caller of the check.
[[gnu::noinline, gnu::cold]] void ReportPending();
}  // namespace io_detail

inline int PendingIoError() { return io_detail::pending; }
void SetPendingIoError(int code);

// The input/output check, after every statement that writes or reads: a
// pending error is reported to the fault policy (<rezirevi/faults.h>), the
// place being the caller's.  Without a policy it stays pending, and nothing
// more is written or read.  Inline, a test of one word.
[[gnu::always_inline]] inline void IoCheck() {
  if (io_detail::pending != 0) [[unlikely]]
    io_detail::ReportPending();
}

}  // namespace rezirevi
