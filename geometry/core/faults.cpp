/*
 * Records the software arithmetic's sticky flags first, then turns a trapped one into a report for
 * the single handler, if one is set.
 */
#include <rezirevi/faults.h>

#include <rezirevi/soft_extended.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {
FaultHandler handler = nullptr;
}

void SetFaultHandler(FaultHandler h) { handler = h; }

void RaiseFault(const FaultReport& report) {
  if (handler != nullptr) handler(report);
}

// Out of line, so that the return address is the place of the operation.
__attribute__((noinline)) void SoftRecordFlags(unsigned flags) {
  soft_sticky_flags |= flags;
  // A flag already sticky leaves the mask, since recording it again changes nothing; trapped flags
  // stay in, so that repeats can still be reported.
  soft_flags_to_record = ~soft_sticky_flags | soft_flags::trapped;
  if ((flags & soft_flags::trapped) == 0) return;
  // One report per call: invalid wins over division by zero, and overflow is what remains.
  const Fault fault = (flags & soft_flags::invalid) != 0          ? Fault::invalid_operation
                      : (flags & soft_flags::divide_by_zero) != 0 ? Fault::division_by_zero
                                                                  : Fault::overflow;
  RaiseFault({fault, 0, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))});
}

}  // namespace rezirevi
