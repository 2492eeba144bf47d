#include <rezirevi/output.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <rezirevi/descriptor_wait.h>
#include <rezirevi/extended.h>
#include <rezirevi/io_error.h>
#include <rezirevi/real_form.h>

namespace rezirevi::inline REZIREVI_VARIANT {

namespace {

enum class Sink { unopened, terminal, blocks, unusable };

// Error code for an output that the process cannot write at all.
constexpr int NoUsableOutput = 105;

constexpr std::size_t BlockSize = 64 * 1024;

struct OutputStream {
  Sink sink = Sink::unopened;
  std::size_t used = 0;
  char buffer[BlockSize];
};

OutputStream out;

void Open() {
  const int flags = fcntl(1, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    out.sink = Sink::unusable;
    return;
  }
  out.sink = isatty(1) ? Sink::terminal : Sink::blocks;
}

// Partial writes are continued and interrupted ones retried: text is never
// lost short of a refusal, whose code is returned (0 when all went out).  A
// descriptor left non-blocking by whoever opened it is waited for as a
// blocking one would be: a full pipe or terminal is no refusal.
int WriteAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(1, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      if (const int refused = WaitUntilReady(1, POLLOUT)) return refused;
      continue;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return 0;
}

// True when text may be written: the stream is open and nothing has failed.
bool Ready() {
  if (out.sink == Sink::unopened) Open();
  if (out.sink == Sink::unusable) {
    SetPendingIoError(NoUsableOutput);
    return false;
  }
  return PendingIoError() == 0;
}

void Append(const char* bytes, std::size_t length) {
  DeliverPendingFaults();
  if (!Ready()) return;
  while (length > 0) {
    if (out.used == BlockSize) {
      DeliverOutput();
      if (PendingIoError() != 0) return;
    }
    std::size_t n = BlockSize - out.used;
    if (n > length) n = length;
    std::memcpy(out.buffer + out.used, bytes, n);
    out.used += n;
    bytes += n;
    length -= n;
  }
}

}  // namespace

void DeliverOutput() {
  if (out.used == 0) return;
  const std::size_t used = out.used;
  out.used = 0;  // a refused block is lost, not retried
  const int refused = WriteAll(out.buffer, used);
  if (refused != 0) SetPendingIoError(refused);
}

void WriteLabel(std::string_view text) { Append(text.data(), text.size()); }

void WriteCharacter(char c) { Append(&c, 1); }

void WriteInteger(std::int32_t value) {
  char text[IntegerFormMaxLength];
  Append(text, FormatInteger(value, text));
}

void WriteReal(Extended x) {
  char text[DefaultRealFormLength];
  FormatDefaultReal(x, text);
  Append(text, DefaultRealFormLength);
}

void WriteReal(double x) {
  char text[DefaultRealFormLength];
  FormatDefaultReal(x, text);
  Append(text, DefaultRealFormLength);
}

void EndLine() {
  Append("\r\n", 2);
  Flush();
}

void Flush() {
  if (out.sink == Sink::terminal && PendingIoError() == 0) DeliverOutput();
}

bool OutputUsable() {
  if (out.sink == Sink::unopened) Open();
  return out.sink != Sink::unusable;
}

void WriteUnchecked(const char* bytes, std::size_t length) {
  if (!OutputUsable()) return;
  DeliverOutput();
  (void)WriteAll(bytes, length);
}

}  // namespace rezirevi
