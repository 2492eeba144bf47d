// A test program whose tests end their own process: the test main must
// report each of them as failed (the ctest entries expect the failure).
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>

namespace {

TEST(EarlyExit, Completes) { SUCCEED(); }
TEST(EarlyExit, ExitWithZero) { std::exit(0); }
TEST(EarlyExit, UnderscoreExitWithZero) { _exit(0); }
TEST(EarlyExit, QuickExitWithZero) { std::quick_exit(0); }

}  // namespace
