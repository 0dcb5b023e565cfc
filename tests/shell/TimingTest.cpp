#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FakeClock.h"
#include "render/RenderFraction.h"
#include "system/Clock.h"
#include "shell/Performance.h"
#include "shell/TickTimer.h"
#include "shell/Timeable.h"

using namespace kestrune;

namespace {

// A clock the test sets directly, shared with the target so ticks can take time.
struct HandClock : MillisecondClock {
  double* value;
  explicit HandClock(double* value) : value(value) {}
  double now() override { return *value; }
};

struct Recorder : Timeable {
  double* clock = nullptr;
  double tickCost = 0.0;
  std::vector<int> ticks;
  std::vector<std::pair<int, float>> frames;
  void tick(int index) override {
    ticks.push_back(index);
    *clock += tickCost;
  }
  void render(int count, float fraction) override { frames.emplace_back(count, fraction); }
};

struct TimerFixture : ::testing::Test {
  double now = 5000.0;
  Recorder target;
  std::unique_ptr<TickTimer> timer;
  void SetUp() override {
    target.clock = &now;
    timer = std::make_unique<TickTimer>(target, std::make_unique<HandClock>(&now));
  }
  std::size_t runAfter(double ms) {
    const std::size_t before = target.ticks.size();
    now += ms;
    timer->run();
    return target.ticks.size() - before;
  }
};

constexpr double tickMs = 1000.0 / 30.0;

}  // namespace

TEST_F(TimerFixture, FirstRunTicksOnceThenRendersAtZero) {
  timer->run();
  EXPECT_EQ(target.ticks, std::vector<int>{0});
  ASSERT_EQ(target.frames.size(), 1u);
  EXPECT_EQ(target.frames[0].first, 1);
  EXPECT_FLOAT_EQ(target.frames[0].second, 0.0f);
  EXPECT_FLOAT_EQ(renderFraction, 0.0f);
}

TEST_F(TimerFixture, SteadyRunsTickOncePerRun) {
  const double start = now;
  timer->run();
  for (int i = 0; i < 30; ++i) {
    // From the start each time, as a real clock reads, so rounding does not pile up.
    now = start + (i + 1) * 1000.0 / 30.0;
    EXPECT_EQ(runAfter(0.0), 1u) << "run " << i;
    EXPECT_LT(target.frames.back().second, 0.01f);
  }
  EXPECT_EQ(target.ticks.back(), 30);
}

TEST_F(TimerFixture, RunsEvery10MsDrawEachTimeWithTheFractionRisingBetweenTicks) {
  timer->run();
  int sinceTick = 0;
  for (int i = 0; i < 60; ++i) {
    const float before = target.frames.back().second;
    const std::size_t ticked = runAfter(10.0);
    ASSERT_LE(ticked, 1u);
    ASSERT_EQ(target.frames.size(), static_cast<std::size_t>(i) + 2u) << "one frame every run";
    const float fraction = target.frames.back().second;
    if (ticked == 1) {
      EXPECT_TRUE(sinceTick == 2 || sinceTick == 3) << "run " << i;
      EXPECT_LT(fraction, 0.3f);
      sinceTick = 0;
    } else {
      EXPECT_NEAR(fraction - before, 0.3f, 1e-3f) << "run " << i;
      ++sinceTick;
    }
  }
  EXPECT_EQ(target.ticks.size(), 1u + 18u);  // 600 ms of 33.3 ms ticks
  EXPECT_EQ(timer->framesDrawn(), 61);
}

// Frames at any rate: within one tick the fractions handed to the frames
// climb from 0 and stay below 1, and each frame's fraction is the share of
// the tick that has passed.
TEST_F(TimerFixture, OverOneTickTheFractionsSpanZeroToOne) {
  for (const double frameMs : {1.0, 4.0, 1000.0 / 60.0, 7.3}) {
    SetUp();
    timer->run();
    const double tickStart = now;
    std::vector<float> fractions{target.frames.back().second};
    while (now + frameMs < tickStart + tickMs - 1e-9) {
      EXPECT_EQ(runAfter(frameMs), 0u);
      fractions.push_back(target.frames.back().second);
      EXPECT_NEAR(fractions.back(), (now - tickStart) / tickMs, 1e-4) << frameMs;
    }
    EXPECT_FLOAT_EQ(fractions.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end())) << frameMs;
    EXPECT_GT(fractions.back(), 1.0f - frameMs / tickMs - 1e-4f) << frameMs;
    EXPECT_LT(fractions.back(), 1.0f) << frameMs;
    // The next frame is past the tick: it ticks and starts again near 0.
    EXPECT_EQ(runAfter(frameMs), 1u);
    EXPECT_LT(target.frames.back().second, frameMs / tickMs + 1e-4) << frameMs;
  }
}

TEST_F(TimerFixture, ARunWithoutAFrameOnlyTicks) {
  timer->run(false);
  EXPECT_EQ(target.ticks, std::vector<int>{0});
  EXPECT_TRUE(target.frames.empty());
  now += tickMs * 2.5;
  timer->run(false);
  EXPECT_EQ(target.ticks.size(), 3u);
  now += 5.0;
  timer->run();  // the frame after them: between ticks 2 and 3
  ASSERT_EQ(target.frames.size(), 1u);
  EXPECT_EQ(target.frames[0].first, 3);
  EXPECT_NEAR(target.frames[0].second, (tickMs * 0.5 + 5.0) / tickMs, 1e-4);
}

TEST_F(TimerFixture, AHeldFractionDrawsEveryFrameAsOnATick) {
  timer->holdFractionAtZero();
  timer->run();
  for (int i = 0; i < 10; ++i) {
    runAfter(7.0);
    EXPECT_EQ(target.frames.back().second, 0.0f);
    EXPECT_EQ(renderFraction, 0.0f);
  }
  EXPECT_EQ(target.ticks.size(), 3u);  // ticks go on as ever
}

TEST_F(TimerFixture, TellsHowLongUntilTheNextTickIsDue) {
  EXPECT_DOUBLE_EQ(timer->msUntilNextTick(), 0.0);  // the first run ticks at once
  timer->run();
  EXPECT_NEAR(timer->msUntilNextTick(), tickMs, 1e-3);
  now += 10.0;  // the wait counts from now, not from the last run
  EXPECT_NEAR(timer->msUntilNextTick(), tickMs - 10.0, 1e-3);
  runAfter(30.0);  // 40 ms in: one tick done, 6.7 ms into the next
  EXPECT_NEAR(timer->msUntilNextTick(), 2.0 * tickMs - 40.0, 1e-3);
  now += 100.0;  // late: ticks are owed
  EXPECT_DOUBLE_EQ(timer->msUntilNextTick(), 0.0);
}

TEST_F(TimerFixture, TwoSecondGapWithFastTicksIsPaidInOneRun) {
  timer->run();
  EXPECT_EQ(runAfter(2000.0), 60u);
  EXPECT_EQ(target.frames.back().first, 61);
  EXPECT_LT(target.frames.back().second, 0.01f);
}

TEST_F(TimerFixture, TwoSecondGapWithSlowTicksIsCappedAndCarried) {
  timer->run();
  target.tickCost = 100.0;
  EXPECT_EQ(runAfter(2000.0), 5u);  // 500 ms of ticking per run
  target.tickCost = 0.0;
  // Nothing is dropped: the rest of the 2 s (and the 500 ms spent) comes later.
  EXPECT_EQ(runAfter(0.0), 75u - 5u);
}

TEST(Clock, FallsBackToTheTickCountForGood) {
  FakeClockSource source;
  Clock clock(source);
  source.advance(100.0);
  EXPECT_DOUBLE_EQ(clock.now(), 100.0);
  EXPECT_FALSE(clock.usesTickCount());

  source.tickAheadMs = -25.0;  // the counter runs 25 ms ahead of the tick count
  source.advance(10.0);
  EXPECT_DOUBLE_EQ(clock.now(), 85.0);
  EXPECT_TRUE(clock.usesTickCount());
  source.tickAheadMs = 0.0;
  source.advance(10.0);
  EXPECT_DOUBLE_EQ(clock.now(), 120.0);  // tick-count time even once they agree again
}

TEST(Clock, WithoutCounterUsesTheTickCountAndSurvivesItsWrap) {
  FakeClockSource source;
  source.hasCounter = false;
  source.ms = 4294967295.0 - 10.0;
  Clock clock(source);
  EXPECT_TRUE(clock.usesTickCount());
  source.advance(30.0);
  EXPECT_DOUBLE_EQ(clock.now(), 30.0);
}

TEST(Performance, AveragesTicksAndFrames) {
  FakeClockSource source;
  Performance performance(source);
  EXPECT_EQ(performance.summary(), "fps: 0 (0), tick: 0.00 (0.00), render: 0.00 (0.00)");

  for (int i = 0; i < 50; ++i) {
    performance.tickStarted();
    source.advance(i < 25 ? 2.0 : 4.0);
    performance.tickEnded();
  }
  EXPECT_DOUBLE_EQ(performance.lastTickMs(), 4.0);
  EXPECT_DOUBLE_EQ(performance.averageTickMs(), 3.0);

  // Five seconds of frames at 10, 20, 25, 40 and 50 per second, each taking its whole slot.
  Performance frames(source);
  const int perSecond[] = {10, 20, 25, 40, 50};
  for (int count : perSecond) {
    for (int f = 0; f < count; ++f) {
      frames.renderStarted();
      source.advance(1000.0 / count);
      frames.renderEnded();
    }
    EXPECT_EQ(frames.fps(), count);
  }
  EXPECT_DOUBLE_EQ(frames.averageFps(), 29.0);
  EXPECT_DOUBLE_EQ(frames.lastRenderMs(), 20.0);
  EXPECT_DOUBLE_EQ(frames.averageRenderMs(), 0.0);  // 145 of 200 frames so far
  for (int f = 0; f < 55; ++f) {
    frames.renderStarted();
    source.advance(20.0);
    frames.renderEnded();
  }
  EXPECT_DOUBLE_EQ(frames.averageRenderMs(), (5 * 1000.0 + 55 * 20.0) / 200);
}
