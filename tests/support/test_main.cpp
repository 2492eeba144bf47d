// The main of every test program: a test that ends its process before it
// completes is a failure, whatever the exit code.
//
// The tests run in a child process; the parent waits for it and passes on
// its exit code only when the child reported, through a pipe, that the
// whole run came to its end.  A child that left earlier, by exit, _exit,
// quick_exit or a signal, fails the run.  In the child an exit handler
// names the test that called exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The test running now, empty between tests.
std::string running;  // NOLINT(cert-err58-cpp): set and read on the main thread only

class RunningTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    running = std::string(info.test_suite_name()) + "." + info.name();
  }
  void OnTestEnd(const testing::TestInfo&) override { running.clear(); }
};

void ExitDuringTest() {
  if (!running.empty())
    static_cast<void>(
        std::fprintf(stderr, "\n%s ended the test process before it completed\n", running.c_str()));
}

constexpr char Completed = 'C';

int RunTests(int done) {
  testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
  static_cast<void>(std::atexit(ExitDuringTest));
  static_cast<void>(std::at_quick_exit(ExitDuringTest));
  const int code = RUN_ALL_TESTS();
  while (write(done, &Completed, 1) < 0 && errno == EINTR) {
  }
  close(done);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  int done[2];
  if (pipe2(done, O_CLOEXEC) != 0) {
    std::perror("pipe");
    return 1;
  }
  static_cast<void>(std::fflush(nullptr));
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    close(done[0]);
    return RunTests(done[1]);
  }
  close(done[1]);
  char mark = 0;
  bool completed = false;
  for (;;) {
    const ssize_t n = read(done[0], &mark, 1);
    if (n < 0 && errno == EINTR) continue;
    completed = n == 1 && mark == Completed;
    break;
  }
  close(done[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!completed) {
    static_cast<void>(std::fprintf(stderr, "FAILED: the tests did not run to their end (%s %d)\n",
                                   WIFEXITED(status) ? "exit code" : "signal",
                                   WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)));
    return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 1;
}
