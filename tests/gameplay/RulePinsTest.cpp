// The rules as the design states them, each pinned by a fixed-seed case
// whose expected values are worked out from the stated formula (with the
// standard library's MT19937 as the independent generator), not taken from
// a run of the code.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Fakes.h"
#include "GameplayFixture.h"
#include "gameplay/Bonus.h"
#include "gameplay/EelMesh.h"
#include "gameplay/LevelTable.h"
#include "gameplay/Playfield.h"
#include "gameplay/Shot.h"
#include "gameplay/Submarine.h"

using namespace brinzel;
using namespace brinzel::test;

namespace {

// (next & 0x7fffffff) % n, the draw every gameplay generator makes.
int draw(std::mt19937& g, int n) { return static_cast<int>((g() & 0x7fffffffu) % static_cast<unsigned>(n)); }

struct Level {
  RecordingSounds sounds;
  CountingEffects effects;
  GameTally tally;
  LevelTable levels;
  std::unique_ptr<Playfield> field;
  // Level `number` of a game seeded `seed`.
  Level(int number, int seed) {
    tally.seed = seed;
    tally.level = number - 1;
    field = std::make_unique<Playfield>(tally, levels, LevelTable::levelCount,
                                        Playfield::Outlets{&sounds, nullptr, &effects});
  }
};

}  // namespace

TEST(RulePins, TheLevelTable) {
  const LevelTable table;
  const LevelSpec rows[5] = {{6, 3, 1, 15, 13, 1, 0},
                             {7, 3, 2, 15, 13, 2, 0},
                             {8, 3, 2, 20, 12, 2, 0},
                             {9, 3, 4, 15, 11, 2, 0},
                             {10, 3, 4, 20, 10, 2, 0}};
  for (int level = 1; level <= 5; ++level) {
    const LevelSpec& got = table.level(level);
    const LevelSpec& want = rows[level - 1];
    EXPECT_EQ(got.bubbleDensity, want.bubbleDensity) << level;
    EXPECT_EQ(got.eelColours, want.eelColours) << level;
    EXPECT_EQ(got.eelCount, want.eelCount) << level;
    EXPECT_EQ(got.eelSegments, want.eelSegments) << level;
    EXPECT_EQ(got.stepInterval, want.stepInterval) << level;
    EXPECT_EQ(got.waveSize, want.waveSize) << level;
    EXPECT_EQ(got.flag, want.flag) << level;
  }
}

// The level's generator seeds, in this order, the bonus manager, the field
// and the eel manager; the field fills row r with (rows - r - 5) / 2 +
// density percent, right to left, a third of its bubbles hiding a bonus.
TEST(RulePins, TheSeedOrderAndTheBubbleFill) {
  for (const auto& [number, seed] : {std::pair{1, 7}, std::pair{3, 20261218}, std::pair{5, -3}}) {
    SCOPED_TRACE("level " + std::to_string(number) + " seed " + std::to_string(seed));
    Level level(number, seed);
    std::mt19937 chain(static_cast<std::uint32_t>(seed));
    const auto bonusSeed = static_cast<std::uint32_t>(draw(chain, 0x7fffffff));
    const auto fieldSeed = static_cast<std::uint32_t>(draw(chain, 0x7fffffff));
    const auto eelSeed = static_cast<std::uint32_t>(draw(chain, 0x7fffffff));

    // The field.
    const int density = LevelTable().level(number).bubbleDensity;
    std::mt19937 cells(fieldSeed), local(fieldSeed + 1);
    const BubbleField& field = *level.field->field();
    int bubbles = 0;
    for (int r = 0; r < 19; ++r) {
      const int fill = (19 - r - 5) / 2 + density;
      for (int c = 22; c >= 0; --c) {
        const bool corner = c < 4 && r < 5;
        int want = corner ? BubbleField::Blocked : BubbleField::Empty;
        int hidden = 0;
        if (r < 14 && draw(cells, 100) < fill && !corner) {
          want = BubbleField::Bubble;
          if (draw(cells, 1000) < 333) {
            hidden = draw(local, 1000) < 500 ? draw(local, 10240) + 1 : -1 - draw(local, 10240);
          }
        }
        ASSERT_EQ(field.cell(c, r), want) << "cell " << c << "," << r;
        ASSERT_EQ(field.hiddenBonus(c, r), hidden) << "cell " << c << "," << r;
        bubbles += want == BubbleField::Bubble;
      }
    }
    EXPECT_GT(bubbles, 10);

    // The bonus manager: a seashell's launch draws two values from it.
    std::mt19937 bonus(bonusSeed);
    const int r1 = draw(bonus, 0xffff), r2 = draw(bonus, 0xffff);
    level.field->bonuses()->spawnSeashell(0, 300, 100);
    const Bonus& shell = *level.field->bonuses()->bonusList().back();
    EXPECT_EQ(shell.vx, (r1 * 10 - 0x50000) / 2);
    EXPECT_EQ(shell.vy, -4 * r2 - 0x20000);

    // The eel manager: column 4 + draw % (columns - 4), then the direction.
    std::mt19937 spawn(eelSeed);
    const int column = draw(spawn, 23 - 4) + 4;
    const EelDirection direction = draw(spawn, 100) < 50 ? EelDirection::Right : EelDirection::Left;
    while (level.field->spawnedEels() == 0) level.field->tick(368, 520, false, false);
    const EelSegment& tail = *level.field->eels()->eelList().front()->segments().back();
    EXPECT_EQ(tail.col, column);
    EXPECT_EQ(tail.dir, direction);
  }
}

// A shot bursting bones releases a vortex when the field's next draw % 10240
// is below 1792, and nothing otherwise.
TEST(RulePins, BonesTurnIntoAVortexBelow1792) {
  // The field draws once per cell of rows 0 to 13 while it fills; with a
  // density that fills nothing, bones hit next take draw number 323.
  constexpr int density = -100;
  std::vector<std::pair<std::uint32_t, int>> seeds;  // seed, its draw
  for (std::uint32_t seed = 1; seeds.size() < 4 && seed < 400000; ++seed) {
    std::mt19937 g(seed);
    g.discard(14 * 23);
    const int r = draw(g, 10240);
    if (r == 1791 || r == 1792) seeds.emplace_back(seed, r);
  }
  ASSERT_GE(seeds.size(), 2u);
  bool below = false, at = false;
  for (const auto& [seed, r] : seeds) {
    RecordingSounds sounds;
    BonusManager bonuses(&sounds, nullptr, nullptr, 0, 5);
    BubbleField field(23, 19, nullptr, &bonuses, density, seed, nullptr, nullptr);
    field.setBones(10, 6);
    field.hit(6, 10);
    EXPECT_EQ(field.cell(10, 6), BubbleField::Empty);
    const auto& list = bonuses.bonusList();
    if (r < 1792) {
      ASSERT_EQ(list.size(), 1u) << "seed " << seed;
      EXPECT_EQ(list.front()->name(), "vortex");
      below = true;
    } else {
      EXPECT_TRUE(list.empty()) << "seed " << seed;
      at = true;
    }
  }
  EXPECT_TRUE(below && at);
}

// A shot's box is x - 7 to x + 7 by y - 5 to y + 15, edges touching count.
TEST(RulePins, TheShotHitBox) {
  struct Case {
    int top, left, bottom, right;
    bool hit;
  };
  // The shot stands at (100, 300); segments are 10 x 10 squares around it.
  const Case cases[] = {
      {300, 83, 310, 93, true},   {300, 82, 310, 92, false},    // left edge at x - 7
      {300, 107, 310, 117, true}, {300, 108, 310, 118, false},  // right edge at x + 7
      {285, 95, 295, 105, true},  {284, 95, 294, 105, false},   // top at y - 5
      {315, 95, 325, 105, true},  {316, 95, 326, 105, false},   // bottom at y + 15
  };
  for (const Case& c : cases) {
    GameplayFixture f;
    f.shots.fire(100, 300, "normal");
    ASSERT_EQ(f.shots.shotList().size(), 1u);
    ASSERT_EQ(f.shots.shotList().front()->x, 100);
    ASSERT_EQ(f.shots.shotList().front()->y, 300);
    EelSegment segment;
    EXPECT_EQ(f.shots.hitTest(kestrune::Rectangle2D(c.top, c.left, c.bottom, c.right), &segment), c.hit)
        << c.top << "," << c.left << "," << c.bottom << "," << c.right;
  }
}

// The submarine closes a tenth of the distance a tick, at least 1 and at most 16 pixels.
TEST(RulePins, TheSubmarineSpeed) {
  for (const auto& [distance, step] : {std::pair{5, 1}, std::pair{19, 1}, std::pair{20, 2}, std::pair{99, 9},
                                       std::pair{130, 13}, std::pair{169, 16}, std::pair{400, 16}}) {
    GameplayFixture f;
    Submarine sub(&f.field, &f.shots, nullptr, 3);
    int now = 0;
    while (sub.respawning && now < 200) {
      sub.control(300, 520, false, false);
      sub.update(++now);
    }
    for (int i = 0; i < 60; ++i) {  // settle on the point
      sub.control(300, 520, false, false);
      sub.update(++now);
    }
    ASSERT_EQ(sub.x, 300);
    sub.control(300 + distance, 520, false, false);
    EXPECT_EQ(sub.x, 300 + step) << "distance " << distance;
  }
}

// The next wave comes once the live eels are down to fewer than 4 segments:
// 4 are not fewer.
TEST(RulePins, TheNextWaveAtFewerThanFourSegments) {
  for (const auto& [left, spawns] : {std::pair{4, false}, std::pair{3, true}}) {
    Level level(4, 99);
    while (level.field->spawnedEels() < 2) level.field->tick(368, 520, false, false);
    auto eels = level.field->eels()->eelList();
    ASSERT_EQ(eels.size(), 2u);
    // Keep `left` segments: the fronts of both eels, so that both stay alive.
    const std::size_t keepFirst = static_cast<std::size_t>(left) - 1;
    for (std::size_t i = keepFirst; i < eels[0]->segments().size(); ++i) eels[0]->segments()[i]->killMark = true;
    for (std::size_t i = 1; i < eels[1]->segments().size(); ++i) eels[1]->segments()[i]->killMark = true;
    level.field->tick(368, 520, false, false);
    ASSERT_EQ(level.field->eels()->eelCount(), 2);
    ASSERT_EQ(level.field->eels()->totalSegments(), left);
    level.field->tick(368, 520, false, false);
    EXPECT_EQ(level.field->spawnedEels(), spawns ? 4 : 2) << left << " segments left";
  }
}

// What a level hands on: the slowdowns created so far (and the next level's
// bonus manager starts from them), the best chain, the spare lives.
TEST(RulePins, PowerUpsSpawnedAndBestChainCarryOver) {
  RecordingSounds sounds;
  GameTally tally;
  tally.powerUpsSpawned = 41;
  LevelTable levels;
  levels.rows[0].eelCount = 0;  // cleared as soon as nothing is pending
  {
    Playfield level(tally, levels, 5, {&sounds, nullptr, nullptr});
    EXPECT_EQ(level.bonuses()->powerUpsCreated, 41);
    level.bonuses()->spawnPowerUp(300, 200, 3);  // value 3: a slowdown, counted
    level.bonuses()->spawnPowerUp(300, 200, 4);  // a heavy torpedo is not
    for (int i = 0; i < 600 && !level.isLevelOver(); ++i) level.tick(700, 520, false, false);
    ASSERT_TRUE(level.isLevelOver());
    EXPECT_EQ(tally.powerUpsSpawned, 42);
    EXPECT_EQ(tally.bestChain, level.eels()->bestCombo());
    EXPECT_EQ(tally.lives, level.submarine()->lives + 1);
  }
  Playfield next(tally, levels, 5, {&sounds, nullptr, nullptr});
  EXPECT_EQ(next.bonuses()->powerUpsCreated, 42);
  EXPECT_EQ(tally.level, 2);
}

// In a tick the eels' hit pass comes before the shots meet the cells: a shot
// touching a segment and standing in a bubble's cell destroys the segment
// and leaves the bubble.
TEST(RulePins, HitsBeforeCells) {
  Level level(1, 5);
  Playfield& play = *level.field;
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 23; ++c) play.field()->setCell(c, r, BubbleField::Empty);
  Eel* eel = play.eels()->adopt(std::make_unique<Eel>(play.eels(), 12, 4, EelDirection::Right, 3, 5, 9));
  play.eels()->baseInterval = 1000;
  play.tick(700, 520, false, false);  // lays the segments out
  const EelSegment& head = *eel->segments().front();
  const kestrune::Rectangle2D bounds = head.bounds;
  ASSERT_GT(bounds.width, 0);
  // After its move of 18 pixels up, the right edge of the shot's box (x + 7)
  // touches the head's left edge, from the cell beside it.
  const int x = bounds.left() - 7;
  const int y = bounds.centerY();
  const int col = x / 32, row = y / 32;
  ASSERT_FALSE(play.eels()->occupies(col, row))
      << head.col << "," << head.row << " bounds " << bounds.x << "," << bounds.y << " " << bounds.width << "x"
      << bounds.height << " cell " << col << "," << row;
  play.field()->setCell(col, row, BubbleField::Bubble);
  play.shots()->fire(x, y + 18, "normal");
  const std::size_t before = eel->segments().size();
  play.tick(700, 520, false, false);
  EXPECT_EQ(play.field()->cell(col, row), BubbleField::Bubble);
  EXPECT_EQ(eel->segments().size(), before - 1) << eel->dying().size();
  EXPECT_TRUE(play.shots()->shotList().empty());
}

// A shark shot starts at 16 pixels a tick and slows by 110/256 of a pixel
// each tick until it is down to 6 pixels a tick (8.8 fixed point: 4096,
// then less 110 while above 1536).
TEST(RulePins, TheSharkSlowsDownToSixPixelsATick) {
  GameplayFixture f;
  f.eels.baseInterval = 100000;  // the eel holds still
  Eel* eel = f.add(10, 4, EelDirection::Right, 6);
  f.eels.update();
  ASSERT_FALSE(f.eels.headSegments().empty());
  const EelSegment& head = *f.eels.headSegments().front();
  ASSERT_EQ(head.eel, eel);
  const int x = head.bounds.centerX();
  const int startY = 580;
  f.shots.fire(x, startY, "shark_shot");
  ASSERT_EQ(f.shots.shotList().size(), 1u);
  const Shot& shark = *f.shots.shotList().front();
  long long yFixed = static_cast<long long>(startY) << 16;
  int speed = 4096;
  for (int t = 1; t <= 34; ++t) {
    f.shots.update(t, 100000);
    yFixed -= static_cast<long long>(speed) * 256;  // speed x (-1.0 in 16.16) >> 8
    if (speed > 1536) speed -= 110;
    ASSERT_EQ(shark.x, x) << "tick " << t;
    ASSERT_EQ(shark.y, static_cast<int>(yFixed >> 16)) << "tick " << t;
  }
  EXPECT_EQ(speed, 1456);
}

namespace {

constexpr std::uint32_t Red = Eel::palette[0], Yellow = Eel::palette[1], Blue = Eel::palette[2],
                        Green = Eel::palette[3], Magenta = Eel::palette[4];

// An eel of `colours` crawling right along row 0 of an empty field, stepping
// every 16 ticks, hit in the middle five ticks before a step: the hit pause
// holds it until N + 10 (N the step under way), the first pull-back step
// comes then and the next one 11 ticks later (Eel pins the ramp).
struct Contraction : GameplayFixture {
  Eel* eel = nullptr;
  int N = 0;
  int head = 0;  // the head's column when it was hit

  Contraction(std::initializer_list<std::uint32_t> colours, std::size_t hit) {
    eels.baseInterval = 16;
    eel = add(4, 0, EelDirection::Right, static_cast<int>(colours.size()));
    // Twelve steps: the head at column 15, the whole trail in row 0.
    while (eels.ticks() < 11 * 16 || eel->nextStep() - eels.ticks() != 5) tick();
    N = eel->nextStep();
    head = eel->segments()[0]->col;
    colour(eel, colours);
    eel->segments()[hit]->killMark = true;
    tick();
  }
  // Until the last update ran with tick number now.
  void runTo(int now) {
    while (eels.ticks() <= now) tick();
  }
  std::vector<std::uint32_t> colours() const {
    std::vector<std::uint32_t> out;
    for (const auto& s : eel->segments()) out.push_back(s->colour);
    return out;
  }
  std::vector<int> columns() const {
    std::vector<int> out;
    for (const auto& s : eel->segments()) out.push_back(s->col);
    return out;
  }
  // The pixel x of a column's control point, and of parameter u (in 1/512
  // cell from the trail's front) along the straight trail of row 0: the
  // trail runs left from its front cell, 32 pixels a cell.
  int x(int col) const { return col * 32 + field.left; }
  double along(int frontCol, double cells) const { return x(frontCol) - 32.0 * cells; }
};

}  // namespace

// The first step after the hit pause never tests for a match: the segments
// still carry their indices from before the hit, so the hole would look
// closed and an equal pair would go before the front was pulled back. The
// pair is tested on the step after, once the hole has really closed.
TEST(RulePins, TheFirstContractionStepSkipsTheMatchTest) {
  Contraction c({Yellow, Red, Blue, Red, Green}, 2);
  const int H = c.head;
  c.runTo(c.N + 10);
  EXPECT_EQ(c.colours(), (std::vector<std::uint32_t>{Yellow, Red, Red, Green})) << "no run removed at the first step";
  EXPECT_EQ(c.columns(), (std::vector<int>{H - 1, H - 2, H - 3, H - 4})) << "the front pulled back one cell";
  EXPECT_EQ(c.eel->combo(), 0);
  c.runTo(c.N + 20);
  EXPECT_EQ(c.colours().size(), 4u);
  c.runTo(c.N + 21);
  EXPECT_EQ(c.colours(), (std::vector<std::uint32_t>{Yellow, Green})) << "the closed pair of reds goes";
  EXPECT_EQ(c.eel->combo(), 1);
  // The chain goes on for the new hole; unequal neighbours end it with a
  // seashell for a chain of one and no split.
  for (int i = 0; i < 200 && c.eel->contracting(); ++i) c.tick();
  EXPECT_EQ(c.eels.eelCount(), 1);
  EXPECT_EQ(c.colours(), (std::vector<std::uint32_t>{Yellow, Green}));
  EXPECT_EQ(c.bonuses.bonusList().size(), 1u);
}

// A head that was blocked waits two steps (the blocked one and the skipped
// one); on the step after those the turning rules are not applied, so a
// pending turn waits one step more.
TEST(RulePins, NoTurningOnTheStepAfterABlock) {
  GameplayFixture f;
  Eel* walker = f.add(20, 6, EelDirection::Right, 1);  // its head on (20, 5)
  Eel* blocker = f.add(22, 7, EelDirection::Down, 1);  // on (22, 6)
  const EelSegment& h = *walker->segments()[0];
  auto at = [&] { return std::pair(h.col, h.row); };
  walker->update(0);
  walker->update(1);
  EXPECT_EQ(at(), std::pair(22, 5));
  walker->update(2);  // the wall on its right turns it down, onto the blocker
  EXPECT_EQ(at(), std::pair(22, 5));
  EXPECT_TRUE(h.blocked);
  EXPECT_EQ(h.dir, EelDirection::Down);
  EXPECT_EQ(h.nextDir, EelDirection::Left);
  walker->update(3);  // the skipped step
  EXPECT_EQ(at(), std::pair(22, 5));
  blocker->update(0);  // (22, 6) is free now
  walker->update(4);   // down, although a left turn is pending
  EXPECT_EQ(at(), std::pair(22, 6));
  EXPECT_EQ(h.nextDir, EelDirection::Left);
  walker->update(5);  // and now the turn
  EXPECT_EQ(at(), std::pair(21, 6));
  EXPECT_EQ(h.dir, EelDirection::Left);
}

// While the front is pulled back its segments stand on the cells they were
// moved to but are placed ahead of them, towards the head, by the part of the
// step still to go: at the step itself a whole cell, so nothing jumps. The
// segments behind the hole are held on their cells. Both placements follow
// the rule on the eel's own curve: the collision squares (fixed point, u in
// 1/512 cell, half a cell behind the cell) and the ribbon (cells, from the
// cell); the curves themselves are pinned by the eel's tests.
TEST(RulePins, PulledBackSegmentsArePlacedAheadOfTheirCells) {
  Contraction c({Red, Green, Blue, Yellow, Magenta}, 2);
  const int H = c.head;
  c.runTo(c.N + 9);
  std::vector<int> before;
  for (const auto& s : c.eel->segments()) before.push_back(s->bounds.centerX());
  c.runTo(c.N + 10);  // the pull-back step: the trail's front is now H - 1
  ASSERT_EQ(c.columns(), (std::vector<int>{H - 1, H - 2, H - 3, H - 4}));
  ASSERT_EQ(c.eel->path().front().col, H - 1);
  ASSERT_EQ(c.eel->nextStep(), c.N + 21);
  ASSERT_EQ(c.eel->stepInterval(), 11);
  const auto& s = c.eel->segments();
  EXPECT_TRUE(s[0]->backward && s[1]->backward && s[2]->held && s[3]->held);
  const auto square = [&](std::size_t k, int u) {
    const EelPoint p = Eel::spline(c.eel->controlPoints(), u);
    EXPECT_EQ(s[k]->bounds.centerX(), p.x) << "segment " << k << ", u " << u;
    EXPECT_EQ(s[k]->bounds.centerY(), p.y) << "segment " << k << ", u " << u;
    EXPECT_EQ(s[k]->bounds.width, 30);
  };
  // u = frac + offset + 256: frac = (N + 10 - (N + 21)) x 512 / 11 = -512
  // for the pulled-back ones and 0 for the held ones, offsets 0 to 3 cells.
  const int atStep[4] = {-256, 256, 1280, 1792};
  for (std::size_t k = 0; k < 4; ++k) {
    square(k, atStep[k]);
    EXPECT_NEAR(s[k]->bounds.centerX(), before[k], 1.5) << k << ": no jump at the step";
  }
  EXPECT_NEAR(s[0]->bounds.centerX(), c.along(H - 1, -0.5), 3.0) << "half a cell ahead of the old head cell";

  // Five ticks on, with the interval of that tick: 6 of it still to go.
  c.runTo(c.N + 15);
  const int interval = c.eel->stepInterval();
  const int frac = -((6 * 512) / interval);  // truncated towards zero
  square(0, frac + 256);
  square(1, frac + 512 + 256);
  square(2, 1024 + 256);
  square(3, 1536 + 256);

  // The ribbon at tick N + 15 and half a tick: w = -(N + 21 - (N + 15.5)) /
  // interval + offset for the pulled-back segments, the offset alone for the
  // held ones. The segment in front of the hole was stretched over two cells
  // (gap 1) by the last scan, so the segments start at vertices 0, 18, 54
  // and 72, and the closing pass makes 108. The middle of a vertex pair is
  // on the curve, half a pixel on.
  EelMesh mesh;
  mesh.build(*c.eel, c.N + 15, 0.5f);
  const auto& v = mesh.colourVertices();
  ASSERT_EQ(v.size(), 108u);
  const double C = 5.5 / interval;
  const struct {
    std::size_t first;
    double w;
  } starts[4] = {{0, -C}, {18, 1 - C}, {54, 2}, {72, 3}};
  for (const auto& start : starts) {
    double x = 0, y = 0;
    EelMesh::curve(c.eel->controlPoints(), start.w, x, y);
    EXPECT_NEAR((v[start.first].x + v[start.first + 1].x) / 2.0, x + 0.5, 0.01) << start.first;
    EXPECT_NEAR((v[start.first].y + v[start.first + 1].y) / 2.0, y + 0.5, 0.01) << start.first;
  }
  EXPECT_NEAR(v[0].x / 2.0 + v[1].x / 2.0, c.along(H - 1, -C) + 0.5, 1.5) << "ahead of the front cell";
}
