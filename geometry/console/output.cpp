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
  char buffer[BlockSize];
};

OutputStream out;

}  // namespace

namespace output_detail {
// No room before the stream is opened, but a place in the buffer all the
// same: even an append of nothing has somewhere to go.
Room room{out.buffer, out.buffer, false};
}  // namespace output_detail

namespace {

using output_detail::room;

std::size_t Used() { return static_cast<std::size_t>(room.next - out.buffer); }

// The room after `used` bytes of the block: open while the stream is open
// and nothing has failed, empty otherwise.
void SetRoom(std::size_t used) {
  room.next = out.buffer + used;
  const bool open =
      (out.sink == Sink::terminal || out.sink == Sink::blocks) && PendingIoError() == 0;
  room.end = open ? out.buffer + BlockSize : room.next;
  room.each_statement = open && out.sink == Sink::terminal;
}

void Open() {
  const int flags = fcntl(1, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    out.sink = Sink::unusable;
  } else {
    out.sink = isatty(1) ? Sink::terminal : Sink::blocks;
  }
  SetRoom(0);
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

}  // namespace

namespace output_detail {

// The block is filled to its last byte before it goes out, so that blocks
// are always whole, whatever the statements' lengths.
void AppendCarefully(const char* bytes, std::size_t length) {
  if (!Ready()) return;
  while (length > 0) {
    if (Used() == BlockSize) {
      DeliverOutput();
      if (PendingIoError() != 0) return;
    }
    std::size_t n = BlockSize - Used();
    if (n > length) n = length;
    std::memcpy(room.next, bytes, n);
    room.next += n;
    bytes += n;
    length -= n;
  }
}

void CloseRoom() {
  room.end = room.next;
  room.each_statement = false;
}

}  // namespace output_detail

void DeliverOutput() {
  const std::size_t used = Used();
  if (used == 0) return;
  SetRoom(0);  // a refused block is lost, not retried
  const int refused = WriteAll(out.buffer, used);
  if (refused != 0) SetPendingIoError(refused);
}

void WriteInteger(std::int32_t value) {
  char text[IntegerFormMaxLength];
  WriteBytes(text, FormatInteger(value, text));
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
