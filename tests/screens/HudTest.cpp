/*
 * Checks the texts, the alarm blink and the spare-life icons that a Hud works out from tick
 * counts, without drawing them. Time runs at 30 ticks a second, and the alarm reads the time left
 * through the GameProgress the Hud points to.
 */
#include <gtest/gtest.h>

#include "screens/GameProgress.h"
#include "screens/Hud.h"

namespace brinzel {
namespace {

TEST(Hud, ClockAndScoreTexts) {
  EXPECT_EQ(Hud::clockText(4500), " 2:30");
  // Part seconds are cut off: 299 ticks are 9.97 seconds and show as 9.
  EXPECT_EQ(Hud::clockText(299), " 0:09");
  EXPECT_EQ(Hud::clockText(0), " 0:00");
  EXPECT_EQ(Hud::clockText(1829), " 1:00");
  EXPECT_EQ(Hud::scoreText(0), "00000");
  EXPECT_EQ(Hud::scoreText(15300), "15300");
  // Five digits are the least width, not a limit.
  EXPECT_EQ(Hud::scoreText(123456), "123456");
}

TEST(Hud, AlarmBlinksOncePerSecondBelowTenSeconds) {
  GameProgress progress;
  Hud hud(&progress, nullptr, 0, 0);
  progress.timeLeft = 300;
  EXPECT_EQ(hud.alarmFrame(0), -1);
  progress.timeLeft = 299;
  EXPECT_EQ(hud.alarmFrame(0), 1);
  EXPECT_EQ(hud.alarmFrame(14), 1);
  EXPECT_EQ(hud.alarmFrame(15), 0);
  EXPECT_EQ(hud.alarmFrame(29), 0);
  EXPECT_EQ(hud.alarmFrame(30), 1);
}

TEST(Hud, OneBobbingIconPerSpareLife) {
  GameProgress progress;
  Hud hud(&progress, nullptr, 0, 3);
  const auto icons = hud.lifeIcons(16);
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0].x, 47);
  EXPECT_EQ(icons[1].x, 67);
  EXPECT_EQ(icons[2].x, 87);
  EXPECT_EQ(icons[0].y, 136);
  // Frames run 0..18 and back to 1; each icon is 4 ticks ahead of the last.
  EXPECT_EQ(icons[0].frame, 16);
  // Past 18 the frame is 36 minus the step, so step 20 gives 16 again.
  EXPECT_EQ(icons[1].frame, 16);  // step 20
  EXPECT_EQ(icons[2].frame, 12);  // step 24
  EXPECT_EQ(hud.lifeIcons(35)[0].frame, 1);
  EXPECT_EQ(hud.lifeIcons(36)[0].frame, 0);
  hud.lives = 0;
  EXPECT_TRUE(hud.lifeIcons(0).empty());
}

}  // namespace
}  // namespace brinzel
