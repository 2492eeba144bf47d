#include "io_error.h"

namespace rezirevi {

namespace {
int pending = 0;
}

int PendingIoError() { return pending; }

// The first failure is the one reported; nothing more is written or read
// once it is set, and the check that follows ends the program.
void SetPendingIoError(int code) {
  if (pending == 0) pending = code;
}

}  // namespace rezirevi
