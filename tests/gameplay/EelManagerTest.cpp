/*
 * Sets up eels, hits and bonuses on a shared gameplay fixture and checks how one EelManager turns
 * them into points, popups, effects and listener calls. Most scoring tests follow one path: add an
 * eel, tick it onto the field, set killMark on a segment, then let tick() or a direct checkHits()
 * settle it. Points and the multiplier are 16.16 fixed point, so 0x10000 is 1.0, while popup text
 * shows whole numbers. New popups go to the back of the list, which is why a test reads back()
 * right after the hit. Googletest builds a new fixture for each test, so no eel or score carries
 * over.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "gameplay/EelMeshRenderer.h"
#include "gameplay/GameplayArt.h"
#include "gameplay/Seashell.h"
#include "gameplay/Submarine.h"

using namespace brinzel;
using namespace brinzel::test;

namespace {

constexpr std::uint32_t R = Eel::palette[0], Y = Eel::palette[1], B = Eel::palette[2], G = Eel::palette[3],
                        M = Eel::palette[4];

struct Manager : ::testing::Test, GameplayFixture {};

// Keeps a copy of each killed segment's colour rather than its pointer, so the record stays
// readable once the segment is gone.
struct CountingListener : EelListener {
  void segmentKilled(EelSegment* s) override { killed.push_back(s->colour); }
  std::vector<std::uint32_t> killed;
};

}  // namespace

// A popup with points only lives 16 updates: after 15 it is still listed at alpha 0.1, and the
// 16th removes it.
TEST_F(Manager, UpdateWithoutEelsStillAdvancesTicksAndPopups) {
  eels.addPopup(-1, 100, 300, 300);
  for (int i = 0; i < 15; ++i) eels.update();
  EXPECT_EQ(eels.ticks(), 15);
  ASSERT_EQ(eels.popupList().size(), 1u);
  EXPECT_FLOAT_EQ(eels.popupList()[0]->alphaAnim.value(), 0.1f);
  EXPECT_LT(eels.popupList()[0]->y, 300.0f - 30.0f);
  eels.update();
  EXPECT_TRUE(eels.popupList().empty());
}

TEST_F(Manager, SpawnColumnsStayRightOfTheCornerWrapAndGiveUp) {
  for (int i = 0; i < 19; ++i) eels.spawnEel(3, 2, 0);
  ASSERT_EQ(eels.eelCount(), 19);  // every column 4..22 taken once, by wrapping
  std::set<int> columns;
  for (Eel* e : eels.eelList()) columns.insert(e->segments()[0]->col);
  EXPECT_EQ(columns.size(), 19u);
  EXPECT_EQ(*columns.begin(), 4);
  EXPECT_EQ(*columns.rbegin(), 22);
  // With all 19 columns occupied, one more request must leave the count alone rather than stack
  // two eels in a column.
  eels.spawnEel(3, 2, 0);
  EXPECT_EQ(eels.eelCount(), 19);

  GameplayFixture demo;
  EelManager shown(true, &demo.bonuses, nullptr, &demo.sounds, &demo.effects, &demo.field, &demo.shots, 87);
  shown.spawnEel(2, 8, 5);
  ASSERT_EQ(shown.eelCount(), 1);
  EXPECT_EQ(shown.eelList()[0]->segments()[0]->row, 4);
}

TEST_F(Manager, HeadsAndBodiesScoreWithTheMultiplierAndShowTheirValue) {
  eels.multiplier = 0x10000;
  Eel* e = add(10, 0, EelDirection::Right, 4);
  for (int i = 0; i < 6; ++i) tick();
  CountingListener listener;
  eels.addEelListener(&listener);
  e->segments()[0]->killMark = true;
  tick();
  // 150 points at multiplier 1.0 are stored as 150 * 65536; the popup shows the number without the
  // fraction bits.
  EXPECT_EQ(eels.points, 150 * 65536);
  ASSERT_FALSE(eels.popupList().empty());
  EXPECT_EQ(eels.popupList().back()->pointsText, "150");
  EXPECT_TRUE(eels.popupList().back()->comboText.empty());
  EXPECT_EQ(effects["scales"], 1);
  e->segments()[1]->killMark = true;
  eels.checkHits();
  EXPECT_EQ(eels.popupList().back()->pointsText, "100");
  EXPECT_EQ(listener.killed.size(), 2u);
  // eels belongs to the fixture and outlives this local, so the listener has to be taken out
  // before the test ends.
  eels.removeEelListener(&listener);

  // 13108 + 58982 = 72090, just above 1.1 * 65536. Rounding up matters: 72090 * 100 >> 16 is 110,
  // where 72089 would give 109.
  eels.multiplier = 0x199A * 2 + 0xE666;  // 1.1
  e->segments()[0]->killMark = true;
  eels.checkHits();
  EXPECT_EQ(eels.popupList().back()->pointsText, std::to_string((eels.multiplier * 100) >> 16));
}

// Killing the M at index 5 brings G and G together, then B and B, then Y, Y and Y. That pays 600 +
// 800 + 1500 = 2900 and leaves R and M, which do not match.
TEST_F(Manager, AChainOfTwoTwoAndThreeRunsPaysEachRunAndOnePowerUp) {
  Eel* e = add(10, 0, EelDirection::Right, 10);
  for (int i = 0; i < 12; ++i) tick();
  colour(e, {R, Y, Y, B, G, M, G, B, Y, M});
  e->segments()[5]->killMark = true;
  tick();
  // Drops what the first hit paid, so that only the chain's runs are counted below.
  eels.points = 0;
  // The cap of 400 ticks makes a chain that never settles fail the checks instead of hanging the
  // test.
  for (int i = 0; i < 400 && e->contracting(); ++i) tick();
  EXPECT_EQ(eels.points, (300 * 2 + 400 * 2 + 500 * 3) * 0x10000);
  EXPECT_EQ(eels.bestCombo(), 3);
  int powerUps = 0, shells = 0;
  for (const auto& b : bonuses.bonusList()) (dynamic_cast<Seashell*>(b.get()) ? shells : powerUps) += 1;
  EXPECT_EQ(powerUps, 1);
  EXPECT_EQ(shells, 1);
  ASSERT_EQ(e->segments().size(), 2u);
}

// A popup with both combo and value stops at x 600 and lasts 25 ticks; with -1 for either it lasts
// 16, and without a combo it may reach x 690.
TEST_F(Manager, PopupsAreClampedIntoView) {
  struct Case {
    int combo, value, x, y;
    float wantX, wantY;
    int life;
  };
  for (const Case& c :
       {Case{2, 400, 700, 10, 600, 60, 25}, Case{-1, 100, 700, 10, 690, 60, 16}, Case{3, -1, 10, 200, 50, 200, 16}}) {
    eels.addPopup(c.combo, c.value, c.x, c.y);
    const ScorePopup& p = *eels.popupList().back();
    EXPECT_FLOAT_EQ(p.x, c.wantX);
    EXPECT_FLOAT_EQ(p.y, c.wantY);
    EXPECT_EQ(p.life, c.life);
  }
}

TEST_F(Manager, PopupDigitsAreLaidOutAroundTheirPosition) {
  GameplayArt art;
  art.popFont = fakeSet(1);
  art.popFontSmall = fakeSet(2);
  EelManager m(false, &bonuses, &art, &sounds, &effects, &field, &shots, 1);
  m.addPopup(12, 345, 300, 200);
  RecordingDrawer d;
  m.render(d, 0.0f);
  // Two big digits for 12, one sprite of frame 10, then three digits for 345, in that order.
  ASSERT_EQ(d.calls.size(), 2u + 1u + 3u);
  EXPECT_EQ(d.calls[0].set, fakeSet(1));
  EXPECT_EQ(d.calls[0].sprite.frame, 1);
  EXPECT_FLOAT_EQ(d.calls[0].sprite.x, 250.0f);
  EXPECT_FLOAT_EQ(d.calls[1].sprite.x, 300.0f);  // D, the last big digit
  EXPECT_EQ(d.calls[2].sprite.frame, 10);
  EXPECT_FLOAT_EQ(d.calls[2].sprite.x, 339.0f);
  EXPECT_FLOAT_EQ(d.calls[3].sprite.x, 300.0f - 22.0f + 111.0f);
  EXPECT_FLOAT_EQ(d.calls[3].sprite.y, 184.0f);
}

// The ribbons are drawn between begin() and end(), every eel in list
// order, so a renderer may hold eels back and draw them all at end().
TEST_F(Manager, RenderHandsTheEelsToTheMeshRendererBetweenBeginAndEnd) {
  // Null marks begin() and end(), so a single list shows both the calls and their order. The list
  // is held by reference because the manager takes ownership of the Log.
  struct Log : EelMeshRenderer {
    explicit Log(std::vector<const Eel*>& calls_) : calls(calls_) {}
    void begin() override { calls.push_back(nullptr); }
    void render(Eel& eel, int, float) override { calls.push_back(&eel); }
    void end() override { calls.push_back(nullptr); }
    std::vector<const Eel*>& calls;
  };
  std::vector<const Eel*> calls;
  const Eel* a = add(10, 0, EelDirection::Right, 3);
  const Eel* b = add(10, 4, EelDirection::Right, 2);
  eels.setMeshRenderer(std::make_unique<Log>(calls));
  RecordingDrawer d;
  eels.render(d, 0.0f);
  EXPECT_EQ(calls, (std::vector<const Eel*>{nullptr, a, b, nullptr}));
}

// The bonus falls in a straight line from 500 at depth 0 to 0 at 574, so half-way, 287, gives 250;
// depths outside that range are held at the ends.
TEST(EelManagerDepth, BonusShrinksWithTheDeepestReach) {
  for (auto [d, want] : {std::pair{0, 500}, {287, 250}, {574, 0}, {700, 0}, {-5, 500}})
    EXPECT_EQ(EelManager::depthBonus(d), want) << d;
}

TEST_F(Manager, AnEelRammingTheSubmarineDivesAndHitsIt) {
  Submarine sub(&field, &shots, nullptr, 2);
  Eel* e = add(10, 0, EelDirection::Right, 3);
  tick();
  sub.x = e->segments()[0]->bounds.centerX();
  sub.y = e->segments()[0]->bounds.centerY();
  // The protected case goes first, since a ram that counts destroys the submarine and sends the
  // whole eel diving.
  sub.invulnerable = 5;
  EXPECT_FALSE(eels.ramsSubmarine(sub));
  sub.invulnerable = 0;
  EXPECT_TRUE(eels.ramsSubmarine(sub));
  EXPECT_TRUE(sub.destroyed);
  for (const auto& s : e->segments()) EXPECT_TRUE(s->dive);
}

TEST_F(Manager, BurstsTellBonesFromOtherCells) {
  field.setCell(3, 3, BubbleField::Bones);
  eels.burstCell(3, 3);
  EXPECT_EQ(effects["bone"], 2);
  // Bones fly up and to either side at a few pixels per tick, whatever the C runtime's rand() range.
  for (auto [vx, vy] : effects.velocities) {
    EXPECT_TRUE(vx >= -5.0f && vx < 5.0f) << vx;
    EXPECT_TRUE(vy >= -15.0f && vy < -5.0f) << vy;
  }
  eels.burstCell(19, 5);  // below the field
  EXPECT_EQ(effects["bubbles"], 1);
  // The first argument is the row: 19 * 32 + 16 = 624 is the middle of that 32-pixel row.
  EXPECT_FLOAT_EQ(effects.lastBubbles[1], 19 * 32 + 16);
}

TEST_F(Manager, CollectedSeashellsShowTheirValue) {
  Seashell shell(100, 200, nullptr, 0.0f, 2);
  // The multiplier is 72090 again, about 1.1, so a shell worth 1000 shows 1100. Only the popup
  // comes from this call; points stay at 0.
  eels.multiplier = 0x10000 + 0x199A * 1;
  eels.onBonusCollected("seashell", &shell);
  ASSERT_EQ(eels.popupList().size(), 1u);
  EXPECT_EQ(eels.popupList()[0]->pointsText, std::to_string((1000 * eels.multiplier) >> 16));
  EXPECT_EQ(eels.points, 0);
}
