// Frame pacing without a window: the cap's schedule, a still screen that
// waits for the next tick, the swap probe and the menu bar's click.
#include <gtest/gtest.h>

#include <utility>

#include "system/ClockSource.h"
#include "shell/FramePacer.h"
#include "shell/MenuClick.h"
#include "shell/SwapProbe.h"

using namespace kestrune;

namespace {

struct SetClock : MillisecondClock {
  double ms = 1000.0;
  double now() override { return ms; }
};

// Draws a frame whenever the pacer says one is due, then waits as long as
// it says (or the step, whichever is less, as a message would wake it).
struct PacedLoop {
  SetClock clock;
  FramePacer pacer;
  std::vector<double> frames;
  explicit PacedLoop(int fps, double scale = 1.0) : pacer(clock, fps, scale) {}
  void runFor(double ms, double frameCost = 0.0, double tickIn = 1e9) {
    const double end = clock.ms + ms;
    while (clock.ms < end) {
      if (pacer.msUntilFrame(tickIn) <= 0.0) {
        pacer.frameStarted();
        frames.push_back(clock.ms);
        clock.ms += frameCost;
      }
      const double wait = pacer.msUntilFrame(tickIn);
      ASSERT_GT(wait, 0.0) << "the loop would spin at " << clock.ms;
      clock.ms += wait;
    }
  }
};

}  // namespace

TEST(FramePacer, HoldsFramesToTheCapOnAFixedSchedule) {
  struct Case {
    int fps;
    double scale;
    double frameCost;
    double expectedGap;  // clock ms
  } cases[] = {
      {60, 1.0, 0.0, 1000.0 / 60.0},
      {60, 1.0, 9.0, 1000.0 / 60.0},
      {30, 1.0, 2.0, 1000.0 / 30.0},
      {60, 8.0, 1.0, 8000.0 / 60.0},  // the game clock runs 8 times as fast
  };
  for (const Case& c : cases) {
    PacedLoop loop(c.fps, c.scale);
    loop.runFor(2000.0 * c.scale, c.frameCost);
    ASSERT_GT(loop.frames.size(), 10u);
    for (std::size_t i = 1; i < loop.frames.size(); ++i)
      EXPECT_NEAR(loop.frames[i] - loop.frames[i - 1], c.expectedGap, 1e-6) << c.fps << " fps, frame " << i;
  }
}

TEST(FramePacer, OversleepingDoesNotSlowTheRateAndALateFrameOwesNoBurst) {
  PacedLoop loop(60);
  const double period = 1000.0 / 60.0;
  loop.pacer.frameStarted();      // 1000
  loop.clock.ms += period + 1.5;  // woke 1.5 ms late
  EXPECT_EQ(loop.pacer.msUntilFrame(1e9), 0.0);
  loop.pacer.frameStarted();
  EXPECT_NEAR(loop.pacer.msUntilFrame(1e9), period - 1.5, 1e-9);  // back on the schedule
  loop.clock.ms += 200.0;                                         // a stall
  loop.pacer.frameStarted();
  EXPECT_NEAR(loop.pacer.msUntilFrame(1e9), period, 1e-9);  // from now, not ten frames owed
}

TEST(FramePacer, NoCapWhereTheSwapPacesOrWithoutOne) {
  PacedLoop uncapped(0);
  uncapped.pacer.frameStarted();
  EXPECT_EQ(uncapped.pacer.msUntilFrame(20.0), 0.0);
  // The swap waits for the refresh: frames go as soon as it returns, but
  // should it stop waiting, the loop still does not spin.
  PacedLoop vsync(60);
  vsync.pacer.setSwapPaces(true);
  vsync.pacer.frameStarted();
  vsync.clock.ms += 1000.0 / 144.0;  // one refresh of a fast display
  EXPECT_EQ(vsync.pacer.msUntilFrame(20.0), 0.0);
  vsync.pacer.frameStarted();
  vsync.clock.ms += 0.1;  // a swap that returned at once
  EXPECT_NEAR(vsync.pacer.msUntilFrame(20.0), 1000.0 / 240.0 - 0.1, 1e-9);
}

TEST(FramePacer, AStillScreenWaitsForTheNextTickAndAMovingOneDrawsEveryFrame) {
  PacedLoop loop(60);
  loop.pacer.frameStarted();
  loop.pacer.frameShown(true);  // the window showed that frame already
  EXPECT_EQ(loop.pacer.msUntilFrame(25.0), 25.0);
  loop.pacer.frameWanted();  // exposed, resized
  EXPECT_NEAR(loop.pacer.msUntilFrame(25.0), 1000.0 / 60.0, 1e-9);
  loop.pacer.frameShown(false);
  EXPECT_NEAR(loop.pacer.msUntilFrame(25.0), 1000.0 / 60.0, 1e-9);
  // Still, with vsync or no cap: still no frame before the tick.
  loop.pacer.setSwapPaces(true);
  loop.pacer.frameShown(true);
  EXPECT_EQ(loop.pacer.msUntilFrame(25.0), 25.0);
}

TEST(SwapProbe, TellsASwapThatWaitsForTheRefreshFromOneThatDoesNot) {
  struct Case {
    int refreshHz;
    std::vector<double> gaps;  // between the probe's presents, ms
    bool waits;
  } cases[] = {
      {60, {0.1, 0.1, 16.7, 16.6, 16.7}, true},  // two frames queued, then one a refresh
      {0, {0.2, 16.6, 16.7, 16.7, 16.6}, true},  // the display does not say: 60 Hz assumed
      {144, {0.1, 0.1, 6.9, 7.0, 6.9}, true},
      {60, {0.8, 0.9, 0.8, 1.1, 0.9}, false},  // a virtual X server: each swap a copy
      {0, {3.5, 4.0, 4.2, 3.9, 4.4}, false},   // a big window on a slow copy still is no refresh
      {60, {0.1, 0.1, 16.7, 0.9, 0.8}, false},
  };
  for (const Case& c : cases) {
    SwapProbe probe(c.refreshHz);
    double t = 100.0;
    probe.presented(t);
    for (double gap : c.gaps) {
      EXPECT_FALSE(probe.done());
      probe.presented(t += gap);
    }
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.swapWaits(), c.waits) << c.refreshHz << " Hz, gap " << c.gaps[2];
  }
}

// The menu bar takes its click when it draws.
TEST(MenuClick, ATapCountsUntilTheFramesAfterTheNextTickHadTheirChance) {
  MenuClick click;
  int x = 0;
  int y = 0;
  click.press(0, 0, 0);
  click.release(0);  // both between two frames
  EXPECT_TRUE(click.take(x, y));
  EXPECT_FALSE(click.take(x, y));  // taken once

  click.press(0, 0, 0);
  click.release(0);
  click.frameDone();
  click.tickDone();  // the frame after this tick may still take it
  click.frameDone();
  EXPECT_TRUE(click.take(x, y));

  click.press(0, 0, 0);
  click.release(0);
  click.tickDone();
  click.frameDone();
  click.frameDone();  // nobody drew the bar in either
  EXPECT_FALSE(click.take(x, y));

  // Ticks faster than frames (a fast time scale): a press held over a few
  // ticks and released before any frame is still the bar's.
  click.press(0, 0, 0);
  for (int tick = 0; tick < 4; ++tick) click.tickDone();
  click.release(0);
  click.frameDone();
  EXPECT_TRUE(click.take(x, y));
}

// Frames may lag behind the ticks: the bar takes the click where it was
// pressed, not where the pointer went before a frame came.
TEST(MenuClick, EachClickIsWhereItsPressWas) {
  MenuClick click;
  click.press(0, 725, 560);
  click.release(0);
  click.tickDone();
  click.press(0, 725, 26);  // the next click, still no frame
  int x = 0;
  int y = 0;
  ASSERT_TRUE(click.take(x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(725, 560));
  ASSERT_TRUE(click.take(x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(725, 26));
  EXPECT_FALSE(click.take(x, y));
}

// A click while the title loads, the bar not yet there, is gone when the
// bar appears; a press held past a tick and a frame is let go by its release.
TEST(MenuClick, AClickTheBarDidNotTakeIsNotAppliedLater) {
  MenuClick click;
  int x = 0;
  int y = 0;
  click.press(0, 0, 0);
  click.release(0);
  for (int tick = 0; tick < 30; ++tick) {  // loading
    click.tickDone();
    click.frameDone();
  }
  EXPECT_FALSE(click.take(x, y));

  click.press(1, 0, 0);
  for (int tick = 0; tick < 3; ++tick) {  // still held
    click.tickDone();
    click.frameDone();
  }
  click.release(1);
  EXPECT_FALSE(click.take(x, y));

  click.press(0, 0, 0);
  click.tickDone();
  click.frameDone();
  click.frameDone();  // held: still a click
  EXPECT_TRUE(click.take(x, y));
  click.release(7);  // not a button: ignored
  click.press(7, 0, 0);
  EXPECT_FALSE(click.take(x, y));
}
