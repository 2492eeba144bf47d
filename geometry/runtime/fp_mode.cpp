#include <rezirevi/fp_mode.h>

#include <ucontext.h>
#include <csignal>
#include <cstddef>

#include <rezirevi/faults.h>
#include <rezirevi/program_end.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

constexpr int DivisionByZero = 200;
constexpr int StackOverflow = 202;
constexpr int Overflow = 205;
constexpr int InvalidOperation = 207;
constexpr int IntegerOverflow = 215;
constexpr int AccessViolation = 216;
constexpr int OtherHardwareFault = 255;

// MXCSR with all faults masked and the three trapped ones unmasked.
[[maybe_unused]] constexpr unsigned SseControl = 0x1F80u & ~(0x0080u | 0x0200u | 0x0400u);

// A fault within this distance of the stack pointer is taken for a stack
// overflow: a push or call faults just below it, a large frame within its
// own size above it.
constexpr std::uintptr_t StackSlackBelow = 64 * 1024;
constexpr std::uintptr_t StackSlackAbove = 1024 * 1024;

alignas(16) unsigned char fault_stack[64 * 1024];

void OnFault(int signal, siginfo_t* info, void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__) || defined(__i386__)
  // The saved x87 state still holds the pending exception; clear it before
  // anything here touches the floating-point unit.
  asm volatile("fnclex");
#endif
#if defined(__x86_64__)
  const auto ip = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
  const auto ip = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
  const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_ESP]);
#elif defined(__aarch64__)
  const auto ip = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
  const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#elif defined(__arm__)
  const auto ip = static_cast<std::uintptr_t>(uc->uc_mcontext.arm_pc);
  const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.arm_sp);
#elif defined(__riscv) && __riscv_xlen == 64
  const auto ip = static_cast<std::uintptr_t>(uc->uc_mcontext.__gregs[REG_PC]);
  const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.__gregs[REG_SP]);
#elif defined(__powerpc64__)
  constexpr int NextInstruction = 32, StackPointer = 1;  // the NIP slot and r1
  const auto ip = static_cast<std::uintptr_t>(uc->uc_mcontext.gp_regs[NextInstruction]);
  const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gp_regs[StackPointer]);
#elif defined(__s390x__)
  constexpr int StackPointer = 15;  // r15
  const auto ip = static_cast<std::uintptr_t>(uc->uc_mcontext.psw.addr);
  const auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[StackPointer]);
#else
#error "the fault handler needs this machine's program counter and stack pointer"
#endif
  int code = OtherHardwareFault;
  bool memory_fault = false;
  if (signal == SIGFPE) {
    code = ArithmeticFaultCode(info->si_code);
  } else if (signal == SIGSEGV) {
    memory_fault = true;
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const bool near_stack = at + StackSlackBelow >= sp && at <= sp + StackSlackAbove;
    code = near_stack ? StackOverflow : AccessViolation;
  } else if (signal == SIGBUS) {
    memory_fault = true;
  }
  FaultEnd(code, ip, memory_fault);
}

}  // namespace

int ArithmeticFaultCode(int si_code) {
  switch (si_code) {
    case FPE_FLTDIV:
    case FPE_INTDIV:
      return DivisionByZero;
    case FPE_FLTOVF:
      return Overflow;
    case FPE_FLTINV:  // the x87 reports a register stack fault as this too
    case FPE_FLTSUB:
      return InvalidOperation;
    case FPE_INTOVF:
      return IntegerOverflow;
    default:
      return OtherHardwareFault;
  }
}

void SetFloatingPointMode() {
#if defined(__x86_64__) || defined(__i386__)
  const std::uint16_t control = FloatingPointControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control));
#endif
#if defined(__SSE2__)  // on 32-bit x86 only where doubles are computed on it
  const unsigned sse = SseControl;
  asm volatile("ldmxcsr %0" : : "m"(sse));
#endif
  // Elsewhere nothing is set: the software Extended rounds and detects its
  // faults itself, and the programs' own double arithmetic is exact.
}

// The programs' fault policy: a fault of the software Extended takes the
// road of a trapped one, an input/output error and refused memory end by
// the error end, and a singular matrix ends the program normally, with
// nothing more written.
void EndTheProgram(const FaultReport& report) {
  switch (report.fault) {
    case Fault::invalid_operation:
      ErrorEnd(InvalidOperation, report.place);
    case Fault::division_by_zero:
      ErrorEnd(DivisionByZero, report.place);
    case Fault::overflow:
      ErrorEnd(Overflow, report.place);
    case Fault::input_output:
      ErrorEnd(report.code, report.place);
    case Fault::out_of_memory:
      ErrorEnd(OutOfMemory, report.place);
    case Fault::singular_matrix:
      NormalEnd();
  }
}

void InstallFaultHandlers() {
  SetFaultHandler(EndTheProgram);

  stack_t alternate{};
  alternate.ss_sp = fault_stack;
  alternate.ss_size = sizeof fault_stack;
  // Without it the handlers still run, only a stack overflow goes unreported.
  (void)sigaltstack(&alternate, nullptr);

  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  constexpr int handled[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};
  for (int signal : handled) sigaction(signal, &action, nullptr);

  // A write to a closed pipe, or past the file size limit, is refused with
  // its code (32, 27) instead of killing the process.
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace rezirevi
