// The pending input/output error: 0 while nothing has failed, else the code
// of the first failure, which the input/output check turns into the error end.
#pragma once

namespace rezirevi {

int PendingIoError();
void SetPendingIoError(int code);

}  // namespace rezirevi
