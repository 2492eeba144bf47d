#include <rezirevi/io_error.h>

#include <cstdint>

#include <rezirevi/faults.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {
int pending = 0;
}

int PendingIoError() { return pending; }

// The first failure is the one reported; nothing more is written or read
// once it is set, and the check that follows ends the program.
void SetPendingIoError(int code) {
  if (pending == 0) pending = code;
}

__attribute__((noinline)) void IoCheck() {
  const int code = PendingIoError();
  if (code != 0)
    RaiseFault(
        {Fault::input_output, code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))});
}

}  // namespace rezirevi
