#include <rezirevi/io_error.h>

#include <cstdint>

#include <rezirevi/faults.h>
#include <rezirevi/output.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace io_detail {

int pending = 0;

void ReportPending() {
  RaiseFault({Fault::input_output, pending,
              reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))});
}

}  // namespace io_detail

// The first failure is the one reported; nothing more is written or read
// once it is set, and the check that follows ends the program.
void SetPendingIoError(int code) {
  if (io_detail::pending == 0) io_detail::pending = code;
  output_detail::CloseRoom();
}

}  // namespace rezirevi::inline REZIREVI_VARIANT
