/*
 * Checks threads, events and the scalable clock. The thread tests use an Event or a message loop
 * to hold a thread in a known state, then look at how join and the destructor end it. The clock
 * tests change a scale shared by the whole process, so their fixture resets it, and the value
 * taken from the environment is tested in child processes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "kestrune/platform/Api.h"

using namespace platform;

namespace {

TEST(OsThreadTest, JoinTimesOutThenSucceeds) {
  Event go;
  OsThread t([&] { go.wait(-1); });
  EXPECT_NE(t.id(), 0u);
  EXPECT_NE(t.id(), currentThreadId());
  // The thread can't end before go is set, so this join has to time out, and the thread must stay
  // joinable afterwards.
  EXPECT_FALSE(t.join(20));
  EXPECT_FALSE(t.finished());
  go.set();
  EXPECT_TRUE(t.join(-1));
  EXPECT_TRUE(t.finished());
  EXPECT_TRUE(t.join(0));  // joining again is harmless
}

TEST(OsThreadTest, DestructorEndsAPumpingThreadByQuit) {
  std::atomic<bool> leftLoop{false};
  {
    // Nothing here posts a quit or joins. The destructor has to do both, or leftLoop could still
    // be false when it is read below.
    OsThread t([&] {
      Message m;
      while (getMessage(m)) dispatchMessage(m);
      leftLoop = true;
    });
  }
  EXPECT_TRUE(leftLoop);
}

TEST(OsThreadTest, AnExceptionInTheBodyStillEndsTheThread) {
  // An exception that escaped a thread's entry function would terminate the whole process, so it
  // has to be caught inside OsThread.
  OsThread t([] { throw std::runtime_error("boom"); });
  EXPECT_TRUE(t.join(2000));
}

TEST(EventTest, ManualResetStaysSetUntilReset) {
  Event e;
  EXPECT_FALSE(e.isSet());
  EXPECT_FALSE(e.wait(5));
  OsThread setter([&] { e.set(); });
  EXPECT_TRUE(e.wait(2000));
  EXPECT_TRUE(e.wait(0));  // still set: manual reset
  e.reset();
  EXPECT_FALSE(e.wait(0));
}

class TimeScaleTest : public ::testing::Test {
protected:
  // The scale is global, so a leftover value would speed up the timeouts and clocks of later
  // tests.
  void TearDown() override { setTimeScale(1.0); }
};

TEST_F(TimeScaleTest, ScaleSpeedsUpClocksAndSleepWithoutJumps) {
  std::int64_t frequency = 0;
  ASSERT_TRUE(performanceFrequency(frequency));
  // One count is a nanosecond, which is why 1000 ms is compared with 1000 * 1000000 counts further
  // down.
  EXPECT_EQ(frequency, 1000000000);

  setTimeScale(50.0);
  EXPECT_EQ(timeScale(), 50.0);
  auto realStart = std::chrono::steady_clock::now();
  std::uint32_t before = tickCount();
  std::int64_t counterBefore = 0;
  performanceCounter(counterBefore);
  sleepMs(1000);  // 20 ms of real time
  std::uint32_t elapsed = tickCount() - before;
  auto realMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart);
  EXPECT_GE(elapsed, 1000u);
  // The sleep should take 1000 / 50 = 20 ms. The limit of 500 allows for a busy machine, yet an
  // unscaled sleep of 1000 ms would still fail.
  EXPECT_LT(realMs.count(), 500);
  std::int64_t counterAfter = 0;
  performanceCounter(counterAfter);
  EXPECT_GE(counterAfter - counterBefore, 1000 * 1000000LL);

  // Changing the scale keeps the clocks continuous.
  std::uint32_t atChange = tickCount();
  setTimeScale(1.0);
  std::uint32_t afterChange = tickCount();
  // The subtraction is unsigned, so a clock that stepped back would wrap to a huge value and fail
  // here too.
  EXPECT_LE(afterChange - atChange, 50u);
  setTimeScale(0.0);  // refused
  EXPECT_EQ(timeScale(), 1.0);
}

// The scale is read once, at first use, so each case runs in a child
// process of this test program.
TEST(TimeScaleEnvironmentTest, ReadAtFirstUse) {
  // Only the child has this variable. It does the real check and returns, which also keeps it from
  // starting children of its own.
  if (const char* expected = std::getenv("PLATFORM_EXPECTED_SCALE")) {
    EXPECT_EQ(timeScale(), std::strtod(expected, nullptr));
    return;
  }
  // The whole text must be a positive number. "3x" has trailing text and "-2" is negative, so both
  // fall back to 1.
  const std::pair<const char*, const char*> cases[] = {{"8", "8"},  {"0.5", "0.5"}, {"fast", "1"},
                                                       {"-2", "1"}, {"3x", "1"},    {"", "1"}};
  for (auto [value, expected] : cases) {
    std::string scale = std::string("KESTRUNE_TIME_SCALE=") + value;
    std::string want = std::string("PLATFORM_EXPECTED_SCALE=") + expected;
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=TimeScaleEnvironmentTest.ReadAtFirstUse";
    std::vector<char*> argv{self.data(), filter.data(), nullptr};
    // The child gets just these two variables, so a scale set for the parent can't leak in.
    std::vector<char*> envp{scale.data(), want.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // The child's own test output is discarded; the parent reports through the exit status.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = posix_spawn(&child, self.c_str(), &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED comes first because the exit status means something only if the child wasn't
    // killed by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "KESTRUNE_TIME_SCALE=" << value;
  }
}

}  // namespace
