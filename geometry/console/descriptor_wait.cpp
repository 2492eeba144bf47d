/*
 * Blocks in poll without a timeout, restarting after a signal and returning any other errno.
 */
#include <rezirevi/descriptor_wait.h>

#include <poll.h>
#include <cerrno>

namespace rezirevi::inline REZIREVI_VARIANT {

int WaitUntilReady(int fd, short events) {
  pollfd wanted{fd, events, 0};
  while (poll(&wanted, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace rezirevi
