/*
 * Checks the sea map between levels: the dotted route to the next island, the order in which it is
 * revealed, and the scenery that runs on timers. Route geometry comes from a static function and
 * is tested without a map. The animation needs both calls: update moves time on, and render adds
 * the marks that are due by then, so the tests render before they count. No pictures are loaded,
 * which leaves only state to look at.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/ParticleSystem.h"
#include "screens/LevelArt.h"
#include "screens/SeaMap.h"

namespace brinzel {
namespace {

TEST(SeaMapRoute, MarksEvery12UnitsAlongAWavyLineShortOfTheIsland) {
  struct Leg {
    int from;
    std::size_t marks;
  };
  for (const Leg leg : {Leg{1, 11}, Leg{2, 10}, Leg{3, 13}, Leg{4, 6}}) {
    SCOPED_TRACE(leg.from);
    const auto route = SeaMap::routeMarks(leg.from, 1.0f);
    ASSERT_EQ(route.size(), leg.marks);
    const SeaMap::Place a = SeaMap::places[static_cast<std::size_t>(leg.from - 1)];
    const SeaMap::Place b = SeaMap::places[static_cast<std::size_t>(leg.from)];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // The unit vector of the straight leg. Its dot product with an offset gives the distance along
    // the leg, the cross product the distance to the side.
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    for (std::size_t n = 0; n < route.size(); ++n) {
      const double dx = route[n].x - a.x, dy = route[n].y - a.y;
      // The first mark sits 24 units from the island it leaves, the next at 36, then 48. The
      // tolerance is wide because the wave and rounding shift marks along the line too.
      EXPECT_NEAR(dx * ux + dy * uy, 24.0 + 12.0 * static_cast<double>(n), 10.0);  // along the line
      EXPECT_LE(std::abs(dx * uy - dy * ux), 11.5);  // within the wave's amplitude and rounding
    }
  }
  EXPECT_TRUE(SeaMap::routeMarks(1, 0.0f).empty());
  EXPECT_EQ(SeaMap::routeMarks(1, 0.5f).size(), 5u);
  // Legs run from 1 to 4, from one place to the next; outside that range there is no route.
  EXPECT_TRUE(SeaMap::routeMarks(0, 1.0f).empty());
  EXPECT_TRUE(SeaMap::routeMarks(5, 1.0f).empty());
}

struct SeaMapFixture : ::testing::Test {
  void updates(SeaMap& map, int n, bool ambient = true) {
    for (int i = 0; i < n; ++i) map.update(ambient);
  }
  kestrune::ParticleSystem particles;
  LevelArt art;  // no pictures: nothing is drawn
};

TEST_F(SeaMapFixture, SlidesInThenGrowsOnlyTheNextLegWithACrossAtTheEnd) {
  // The map for level n grows leg n - 1, so these two levels cover the first leg and the last.
  for (int level : {2, 5}) {
    SCOPED_TRACE(level);
    SeaMap map(level, &particles, &art);
    EXPECT_EQ(map.offsetX, 340);
    updates(map, 40);
    EXPECT_GT(map.offsetX, 0);
    updates(map, 4);
    EXPECT_EQ(map.routeEnd, -1);
    updates(map, 1);
    EXPECT_EQ(map.offsetX, 0);
    // The slide ends on tick 44 and the route then takes 50 ticks, hence 94. At this moment its
    // share is 0, so the render below adds no mark.
    EXPECT_EQ(map.routeEnd, 94);
    map.render(0.0f);
    EXPECT_EQ(map.storedMarks(), 0);

    updates(map, 25);  // half-way
    map.render(0.0f);
    const int half = map.storedMarks();
    EXPECT_GT(half, 0);
    ASSERT_TRUE(map.marks[0]);
    EXPECT_FLOAT_EQ(map.marks[static_cast<std::size_t>(half - 1)]->scale, 3.0f);  // just popped in

    updates(map, 25);
    map.render(0.0f);
    // Earlier legs are drawn whole and never stored: only the growing leg
    // and its cross are.
    const auto leg = SeaMap::routeMarks(level - 1, 1.0f);
    ASSERT_EQ(map.storedMarks(), static_cast<int>(leg.size()) + 1);
    for (std::size_t n = 0; n < leg.size(); ++n) {
      EXPECT_EQ(map.marks[n]->x, leg[n].x);
      EXPECT_EQ(map.marks[n]->y, leg[n].y);
    }
    // The cross is placed using the phase of the leg's last mark, so it has to be computed after
    // the route.
    const SeaMap::Place cross = SeaMap::crossPlace(level - 1, leg.back().phase);
    EXPECT_EQ(map.marks[leg.size()]->x, cross.x);
    EXPECT_EQ(map.marks[leg.size()]->y, cross.y);
    map.render(0.0f);  // created once
    EXPECT_EQ(map.storedMarks(), static_cast<int>(leg.size()) + 1);

    // A new mark starts at scale 3 and shrinks to 1 over 14 updates; after 13 it must still be
    // larger.
    updates(map, 13);
    EXPECT_GT(map.marks[leg.size()]->scale, 1.0f);
    updates(map, 1);  // the cross has settled
    EXPECT_FLOAT_EQ(map.marks[leg.size()]->scale, 1.0f);
    EXPECT_FLOAT_EQ(map.marks[leg.size()]->opacity, 1.0f);
  }
}

TEST_F(SeaMapFixture, SceneryRunsOnItsTimersAndEmitsOnlyWhenAmbient) {
  SeaMap quiet(2, &particles, &art);
  for (int i = 0; i < 300; ++i) {
    quiet.update(false);
    ASSERT_EQ(particles.particleCount(), 0) << "tick " << i;
  }
  EXPECT_FALSE(quiet.ambient);
  // Eruptions are due at ticks 75, 275 and 475. The first two passed within these 300 ticks, so
  // the timer runs on even when nothing is emitted.
  EXPECT_EQ(quiet.nextEruption, 475);

  SeaMap lively(2, &particles, &art);
  updates(lively, 1);
  EXPECT_EQ(particles.particleCount(), 2);  // the factory smokes on tick 0
  EXPECT_TRUE(lively.ambient);
  updates(lively, 75);  // tick 75: the volcano starts, advancing every third tick
  // Stage 1 comes at tick 75 and one more every 3 ticks, so stage 9 is reached at 75 + 8 * 3 = 99
  // and still holds at 101.
  EXPECT_EQ(lively.eruption, 1);
  updates(lively, 26);  // tick 101
  EXPECT_EQ(lively.eruption, 9);
  updates(lively, 1);  // tick 102: the blast, back to idle
  EXPECT_EQ(lively.eruption, -1);
  EXPECT_EQ(lively.nextEruption, 275);
}

}  // namespace
}  // namespace brinzel
