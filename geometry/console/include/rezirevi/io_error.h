// The pending input/output error: 0 while nothing has failed, else the code
// of the first failure, which the input/output check turns into the error end.
#pragma once

#include <rezirevi/variant.h>

namespace rezirevi::inline REZIREVI_VARIANT {

int PendingIoError();
void SetPendingIoError(int code);

// The input/output check, after every statement that writes or reads: a
// pending error is reported to the fault policy (<rezirevi/faults.h>), the
// place being the caller's.  Without a policy it stays pending, and nothing
// more is written or read.
void IoCheck();

}  // namespace rezirevi
