/*
 * Starts a program in a child process with chosen standard input and output, and reports what it
 * wrote, how it ended and its peak memory. RunProgram makes the pipes or pseudo-terminal, forks,
 * and lets the child rewire descriptors 0 and 1 before execv; the parent writes the input, drains
 * the output in a poll loop and reaps the child last. In a silence that loop can ask /proc whether
 * the program waits for input. A failed pipe, openpty or fork throws, while a failed setrlimit,
 * open or execv in the child becomes exit code 250 to 253.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Whether process pid waits for standard input, from its current system
// call: blocked in read(0, ...), or in poll on descriptor 0 alone (a
// non-blocking input).
bool WaitingOnInput(pid_t pid) {
  // The file gives the call number, then its arguments in hexadecimal. For a process that is
  // running it holds a single word, so the second extraction fails and the answer is no.
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, first, second;
  if (!(in >> number >> first >> second)) return false;
  if (number == std::to_string(SYS_read)) return first == "0x0" || first == "0";
#ifdef SYS_poll
  // The second argument is the number of descriptors; a poll on several could be waiting for
  // something other than input.
  if (number != std::to_string(SYS_poll) || second != "0x1") return false;
#else
  if (number != std::to_string(SYS_ppoll) || second != "0x1") return false;
#endif
  // The first argument is an address in the other process, so the pollfd is copied out of that
  // process's memory.
  pollfd wanted{};
  std::ifstream memory("/proc/" + std::to_string(pid) + "/mem", std::ios::binary);
  memory.seekg(static_cast<std::streamoff>(std::stoull(first, nullptr, 16)));
  if (!memory.read(reinterpret_cast<char*>(&wanted), sizeof wanted)) return false;
  return wanted.fd == 0 && (wanted.events & POLLIN) != 0;
}

void SetNonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

void WriteAllTo(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write to the program's input");
    }
    done += static_cast<std::size_t>(n);
  }
}

// The peak resident memory of process pid since it started its program, in
// KiB; 0 when it is gone.
long PeakMemoryKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmHWM:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    // Drops the rest of the line, so that the next extraction starts at a key again.
    std::getline(in, key);
  }
  return 0;
}

}  // namespace

RunResult RunProgram(const RunSetup& setup) {
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int master = -1, slave = -1;
  if (setup.input == InputKind::bytes || setup.input == InputKind::held_open)
    if (pipe2(in_pipe, O_CLOEXEC) != 0) Fail("pipe");
  if (setup.output == OutputKind::pipe)
    if (pipe2(out_pipe, O_CLOEXEC) != 0) Fail("pipe");
  if (setup.output == OutputKind::terminal) {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) Fail("openpty");
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);  // no translation of line ends on the way out
    tcsetattr(slave, TCSANOW, &raw);
    // Keeps the program from inheriting these descriptors; the copy that dup2 makes in the child
    // has the flag cleared and survives execv.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
  }
  // Only the reading end gets the flag. The writing end is a separate open file description, so
  // WriteAllTo still blocks on a full pipe instead of failing with EAGAIN.
  if (setup.nonblocking_input && in_pipe[0] >= 0) SetNonblocking(in_pipe[0]);
  if (setup.nonblocking_output) {
    if (out_pipe[1] >= 0) SetNonblocking(out_pipe[1]);
    if (slave >= 0) SetNonblocking(slave);
  }

  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    // Up to execv the child leaves only through _exit, which flushes no stdio buffers copied from
    // the parent.
    if (setup.file_size_limit >= 0) {
      const auto bytes = static_cast<rlim_t>(setup.file_size_limit);
      const rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(253);
    }
    switch (setup.input) {
      case InputKind::bytes:
      case InputKind::held_open:
        dup2(in_pipe[0], 0);
        break;
      case InputKind::closed:
        close(0);
        break;
      case InputKind::path: {
        const int fd = open(setup.input_path.c_str(), O_RDONLY);
        if (fd < 0) _exit(250);
        dup2(fd, 0);
        // open returns the lowest free descriptor, which is 0 if the parent had it closed; dup2
        // then changes nothing, and closing fd would lose the input.
        if (fd != 0) close(fd);
        break;
      }
    }
    switch (setup.output) {
      case OutputKind::pipe:
        dup2(out_pipe[1], 1);
        break;
      case OutputKind::closed:
        close(1);
        break;
      case OutputKind::path: {
        const int fd = open(setup.output_path.c_str(), setup.output_flags, 0644);
        if (fd < 0) _exit(251);
        dup2(fd, 1);
        if (fd != 1) close(fd);
        break;
      }
      case OutputKind::terminal:
        dup2(slave, 1);
        break;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(setup.program.c_str()));
    for (const auto& a : setup.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(setup.program.c_str(), argv.data());
    _exit(252);
  }

  RunResult result;
  if (in_pipe[0] >= 0) {
    close(in_pipe[0]);
    WriteAllTo(in_pipe[1], setup.input_bytes);
    // One piece serves the whole filler: 2500000 bytes go out as 1048576, 1048576 and 402848.
    const std::string piece(1 << 20, 'x');
    for (std::size_t left = setup.input_filler; left > 0;) {
      const std::size_t n = std::min(left, piece.size());
      WriteAllTo(in_pipe[1], piece.substr(0, n));
      left -= n;
    }
    WriteAllTo(in_pipe[1], setup.input_after_filler);
    if (setup.input == InputKind::bytes) {
      close(in_pipe[1]);
      in_pipe[1] = -1;
    }
  }
  int reading = -1;
  if (setup.output == OutputKind::pipe) {
    // While the parent held this writing end, read would never report the end of the output.
    close(out_pipe[1]);
    reading = out_pipe[0];
  } else if (setup.output == OutputKind::terminal) {
    close(slave);
    reading = master;
  }

  if (reading >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[65536];
    for (;;) {
      if (setup.output_limit != 0 && result.output_bytes >= setup.output_limit) {
        result.peak_memory_kb = PeakMemoryKb(pid);  // still running: its own peak
        break;
      }
      pollfd p{reading, POLLIN, 0};
      // The timeout of 20 ms sets how often a silent program is checked for waiting and for the
      // deadline.
      const int ready = poll(&p, 1, 20);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        if (setup.until_waiting && WaitingOnInput(pid)) {
          // Seen waiting with the output drained: what it wrote before
          // waiting is all there. One more look catches a late write.
          pollfd again{reading, POLLIN, 0};
          if (poll(&again, 1, 0) == 0) {
            // was_waiting makes this delivery happen once; the next wait falls through to the
            // signal or the end of the reading.
            if (!result.was_waiting && !setup.input_when_waiting.empty()) {
              result.was_waiting = true;
              std::this_thread::sleep_for(std::chrono::milliseconds(setup.pause_before_input_ms));
              result.output_before_input = result.output;
              WriteAllTo(in_pipe[1], setup.input_when_waiting);
              continue;  // on to the next wait
            }
            result.was_waiting = true;
            if (setup.signal_when_waiting == 0) break;
            kill(pid, setup.signal_when_waiting);
            continue;  // on to the end of the output
          }
        }
        if (std::chrono::steady_clock::now() > deadline) {
          kill(pid, SIGKILL);  // a run that never ends fails, not hangs
          break;
        }
        continue;
      }
      std::size_t want = sizeof buffer;
      // Never asks beyond the limit: with a limit of 100000 and 65536 bytes already read, at most
      // 34464 more.
      if (setup.output_limit != 0) want = std::min(want, setup.output_limit - result.output_bytes);
      if (setup.read_chunk != 0) want = std::min(want, setup.read_chunk);
      const ssize_t n = read(reading, buffer, want);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // end of the pipe (EIO on a terminal whose slave closed)
      if (setup.read_pause_us != 0)
        std::this_thread::sleep_for(std::chrono::microseconds(setup.read_pause_us));
      result.output_bytes += static_cast<std::size_t>(n);
      if (!setup.discard_output) result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(reading);
  }
  // A held_open input ends only here, after the reading, so a program still waiting in a read now
  // meets end of input.
  if (in_pipe[1] >= 0) close(in_pipe[1]);
  // Must precede wait4: until the child is reaped, pid still names it, even if it has already
  // ended.
  if (setup.until_waiting && setup.signal_when_waiting == 0) kill(pid, SIGKILL);

  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Else the peak as the system kept it, which may include the copy of this
  // process that the child was before it started the program.
  if (result.peak_memory_kb == 0) result.peak_memory_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// For the two path rows the open itself succeeds; it is the program's write that fails.
const OutputFault OutputFaults[3] = {
    {"closed", OutputKind::closed, "", 0, 105},
    {"read-only", OutputKind::path, "/dev/null", O_RDONLY, 105},
    {"full", OutputKind::path, "/dev/full", O_WRONLY, 28},  // ENOSPC; the error line is lost too
};

RunResult RunWithOutputFault(const std::string& program, const OutputFault& fault) {
  RunSetup setup;
  setup.program = program;
  setup.output = fault.kind;
  setup.output_path = fault.path;
  setup.output_flags = fault.flags;
  return RunProgram(setup);
}

// A line counts only once its 13 10 is found: the bytes a 13 10 b give the one line a, and b is
// dropped. Two line ends in a row give an empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace testing_support
