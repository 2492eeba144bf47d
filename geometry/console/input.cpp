#include <rezirevi/input.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>

#include <rezirevi/descriptor_wait.h>
#include <rezirevi/io_error.h>
#include <rezirevi/line_reader.h>
#include <rezirevi/output.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

// Error code for an input that the process cannot read at all.
constexpr int NoUsableInput = 104;

long ReadStandardInput(void*, unsigned char* buffer, std::size_t capacity) {
  // What was reported must be out before the program waits: a reader of a
  // pipe who ends the program by an interrupt has everything written so far.
  DeliverOutput();
  if (PendingIoError() != 0) return -PendingIoError();
  for (;;) {
    const ssize_t n = read(0, buffer, capacity);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EPIPE) return 0;  // the writing side has gone: end of input
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -errno;
    // Left non-blocking by whoever opened it: wait as a blocking read would.
    if (const int refused = WaitUntilReady(0, POLLIN)) return -refused;
  }
}

enum class InputState { unopened, open, unusable };

InputState state = InputState::unopened;
LineReader reader{ReadStandardInput, nullptr};

}  // namespace

void ReadLine() {
  if (PendingIoError() != 0) return;
  if (state == InputState::unopened) {
    const int flags = fcntl(0, F_GETFL);
    state =
        (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) ? InputState::unusable : InputState::open;
  }
  if (state == InputState::unusable) {
    SetPendingIoError(NoUsableInput);
    return;
  }
  const int error = ReadLineFrom(reader);
  if (error != 0) SetPendingIoError(error);
}

}  // namespace rezirevi
