/*
 * Runs the fireworks without a screen: a test launches rockets, moves a clock by hand, calls
 * update() and then checks the rockets, sparks and stars directly or the draw parameters that
 * render() passes to a callback. Two globals matter: the rand() sequence, seeded before each test,
 * and renderFraction, which the drawing test sets and puts back to 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "render/RenderFraction.h"
#include "screens/Fireworks.h"
#include "system/ClockSource.h"

namespace brinzel {
namespace {

// Time stands still until a test writes ms, so each update sees an exact, chosen time.
class HandClock : public kestrune::MillisecondClock {
public:
  double now() override { return ms; }
  double ms = 0.0;
};

struct FireworksFixture : ::testing::Test {
  // Declared before the fireworks, which keep being driven by its address and so must be destroyed
  // first.
  HandClock clock;
  Fireworks fireworks{nullptr, &clock};

  void SetUp() override { std::srand(1234); }
  // at() throws when no rocket has this index. The reference is good only as long as the rocket
  // stays in the list.
  const Fireworks::Rocket& rocket(int i) const { return *fireworks.rockets().at(static_cast<std::size_t>(i)); }
  // Runs frames of 33 ms until the first rocket bursts; false if it never does.
  bool untilBurst(double limitMs = 10000.0) {
    // The limit is a clock reading, not a duration: called at 233 ms, it has 9767 ms left.
    while (clock.ms < limitMs) {
      clock.ms += 33.0;
      fireworks.update();
      if (rocket(0).burst) return true;
    }
    return false;
  }
};

// Draws eight values, seeds again and launches, so the launch must use the same eight: four per
// rocket, for x0, speed, angle and burst height in that order. An extra or swapped rand() call
// breaks this.
TEST_F(FireworksFixture, LaunchDrawsEachRocketsValuesFromRandInOrder) {
  std::srand(99);
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(std::rand() & 0x7FFF);
  std::srand(99);
  fireworks.launch();
  ASSERT_EQ(fireworks.rockets().size(), 2u);
  for (int r = 0; r < 2; ++r) {
    const int* d = &draws[static_cast<std::size_t>(4 * r)];
    // The mask keeps 15 bits, 0 to 32767. A first draw of 20 gives 20 % 6 + 74 = 76; a third draw
    // of 16384 gives 0.5 * 0.6 + 0.75 = 1.05 radians.
    EXPECT_EQ(rocket(r).x0, static_cast<float>(d[0] % 6 + 74));
    EXPECT_EQ(rocket(r).speed, static_cast<float>(d[1] % Fireworks::launchSpeedSpread + Fireworks::launchSpeed));
    EXPECT_FLOAT_EQ(rocket(r).angle, static_cast<float>(d[2]) / 32768.0f * 0.6f + 0.75f);
    EXPECT_FLOAT_EQ(rocket(r).burstHeight,
                    static_cast<float>(d[3]) / 32768.0f * Fireworks::burstSpread + Fireworks::burstBase);
    EXPECT_EQ(rocket(r).y0, 86.0f);
  }
  // Launched together, yet not twins.
  EXPECT_NE(rocket(0).burstHeight, rocket(1).burstHeight);
}

// Over many launches: every rocket head, burst and bright star stays inside
// the picture (stars may leave it only once they fade).
TEST_F(FireworksFixture, FlightsAndBurstsStayInsideThePicture) {
  // Each bound starts at the opposite edge so that the first points replace it.
  float top = 584.0f, left = 736.0f, right = 0.0f, bottom = 0.0f;
  int bright = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    // A launch every 90 frames of a thirtieth of a second is one every 3 seconds, over 100 seconds
    // in all.
    if (frame % 90 == 3) fireworks.launch();
    clock.ms += 1000.0 / 30.0;
    fireworks.update();
    for (const auto& r : fireworks.rockets()) {
      const auto take = [&](float x, float y) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      };
      if (!r->burst) take(r->x.value(), r->y.value());
      for (const auto& star : r->stars)
        if (!star->fading) {
          take(star->x.value(), star->y.value());
          ++bright;
        }
    }
  }
  // With no stars seen the bounds below would pass untested; this count rules that out.
  EXPECT_GT(bright, 10000);
  EXPECT_GE(top, 0.0f);
  EXPECT_GE(left, 0.0f);
  EXPECT_LE(right, 736.0f);
  EXPECT_LE(bottom, 584.0f);
}

TEST_F(FireworksFixture, FollowsTheClockAndJumpsOnALongFrame) {
  fireworks.launch();
  clock.ms = 400.0;  // one long frame: s = 1
  fireworks.update();
  const auto& r = rocket(0);
  // With s at 1 the time factor drops out of both formulas. Height grows downward, so the rise is
  // subtracted from y0.
  EXPECT_FLOAT_EQ(r.x.value(), std::cos(r.angle) * r.speed + r.x0);
  EXPECT_FLOAT_EQ(r.y.value(), r.y0 - (r.speed * std::sin(r.angle) - 17.0f));
  // The first update sets both ends of the interpolation.
  EXPECT_EQ(r.x.last(), r.x.value());
  EXPECT_FALSE(r.burst);
  // Rising: a puff of eight sparks along the way from the launcher.
  ASSERT_EQ(r.sparks.size(), 8u);
  for (const auto& spark : r.sparks) {
    EXPECT_EQ(spark->death, spark->birth + 750.0f);
    EXPECT_GE(spark->x0, r.x0);
    EXPECT_LE(spark->x0, r.x.value());
  }
  // The next puff waits 25 ms.
  clock.ms = 410.0;
  fireworks.update();
  EXPECT_EQ(r.sparks.size(), 8u);
  clock.ms = 430.0;
  fireworks.update();
  EXPECT_EQ(r.sparks.size(), 16u);
}

TEST_F(FireworksFixture, BurstsFallingIntoOneColouredRingAndLeavesWithItsLastStar) {
  fireworks.launch();
  ASSERT_TRUE(untilBurst());
  const auto& r = rocket(0);
  EXPECT_TRUE(r.justBurst);
  EXPECT_GE(r.y.value(), r.burstHeight);
  EXPECT_GT(r.y.value(), r.y.last());  // on the way down
  ASSERT_EQ(r.stars.size(), 45u);
  std::set<std::vector<float>> colours;
  for (const auto& star : r.stars) {
    colours.insert({star->red, star->green, star->blue});
    // Life is counted in units of 300 ms: 1100 to 1300 ms is about 3.67 to 4.33.
    EXPECT_GE(star->life, 1100.0f / 300.0f);
    EXPECT_LT(star->life, 1300.0f / 300.0f);
    EXPECT_GE(star->speed, Fireworks::starSpeed);
    EXPECT_LT(star->speed, Fireworks::starSpeed + Fireworks::starSpeedSpread);
  }
  EXPECT_EQ(colours.size(), 1u);
  const std::vector<std::vector<float>> palette = {{0, 1, 0}, {1, 1, 0}, {1, 0.5f, 0}, {0.4f, 0.8f, 1}};
  EXPECT_NE(std::find(palette.begin(), palette.end(), *colours.begin()), palette.end());

  const double burstAt = clock.ms;
  const Fireworks::Rocket* burstRocket = &r;
  clock.ms = burstAt + 1000.0;  // every star lives at least 1100 ms
  fireworks.update();
  ASSERT_FALSE(fireworks.rockets().empty());
  EXPECT_EQ(&rocket(0), burstRocket);
  EXPECT_EQ(rocket(0).stars.size(), 45u);
  EXPECT_FALSE(rocket(0).justBurst);
  for (const auto& star : rocket(0).stars) {
    EXPECT_TRUE(star->fading);  // under 1 of 300 ms left
  }
  // The longest star life is under 1300 ms, so all are gone by now and the rocket with them. From
  // this update on `r` must not be read; the loop below only compares addresses.
  clock.ms = burstAt + 1310.0;
  fireworks.update();
  for (const auto& left : fireworks.rockets()) EXPECT_NE(left.get(), burstRocket);
}

TEST_F(FireworksFixture, DrawsSparksHeadsAndStarsWithTheirFramesAndScales) {
  fireworks.launch();
  clock.ms = 200.0;
  fireworks.update();
  // 33 ms is past the 25 ms wait, so each rocket has a second puff.
  clock.ms = 233.0;
  fireworks.update();
  kestrune::renderFraction = 0.5f;
  std::vector<kestrune::DrawParams> drawn;
  fireworks.render([&](const kestrune::DrawParams& p) { drawn.push_back(p); });
  // Two rockets, each with two puffs of sparks and its head.
  ASSERT_EQ(drawn.size(), 2u * (16u + 1u));
  // Each rocket's 16 sparks are drawn before its head, which puts the first head at index 16. Its
  // position is the halfway point of the last step, cut to a whole number.
  const auto& head = drawn[16];
  EXPECT_EQ(head.frame, 0);
  EXPECT_EQ(head.scaleX, 0.5f);
  EXPECT_EQ(head.x, std::trunc(rocket(0).x.at(0.5f)));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(drawn[static_cast<std::size_t>(i)].frame, 1);
    EXPECT_EQ(drawn[static_cast<std::size_t>(i)].scaleX, 0.1f);
    EXPECT_EQ(drawn[static_cast<std::size_t>(i)].x, std::trunc(drawn[static_cast<std::size_t>(i)].x));
  }

  ASSERT_TRUE(untilBurst());
  drawn.clear();
  fireworks.render([&](const kestrune::DrawParams& p) { drawn.push_back(p); });
  // A fresh ring: every star with its white core, and no head any more.
  int stars = 0, cores = 0, heads = 0;
  for (const auto& p : drawn) {
    if (p.scaleX == 0.667f) {
      ++stars;
      EXPECT_FLOAT_EQ(p.alpha, 0.25f);
    }
    if (p.scaleX == 0.25f) {
      ++cores;
      EXPECT_EQ(p.alpha, 0.75f);
      EXPECT_EQ(p.red, 1.0f);
    }
    heads += p.frame == 0;
  }
  // The second rocket may burst by the same frame as the first, so both outcomes are allowed: 45
  // stars and one head, or 90 stars and none.
  EXPECT_EQ(heads, rocket(1).burst ? 0 : 1);
  EXPECT_EQ(stars, rocket(1).burst ? 90 : 45);
  EXPECT_EQ(cores, stars);
  kestrune::renderFraction = 0.0f;
}

}  // namespace
}  // namespace brinzel
