/*
 * Collects a seashell in a level with popups and in one without, and checks whether the eel
 * manager shows the points.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "gameplay/Bonus.h"
#include "gameplay/BonusManager.h"
#include "gameplay/EelManager.h"
#include "gameplay/LevelObjects.h"

using namespace brinzel;
using namespace brinzel::test;

// The demonstration's eels do not hear of collected bonuses; a level's show
// the points over the field.
TEST(LevelObjects, ACollectedSeashellPopsUpItsPointsExceptInTheDemonstration) {
  for (const bool popups : {true, false}) {
    RecordingSounds sounds;
    CountingEffects effects;
    // The multiplier is 2.0 in 16.16, so the popup must show twice the shell's own points.
    LevelObjects level({.multiplier = 0x20000, .eelPopups = popups}, {&sounds, nullptr, &effects}, nullptr);
    level.bonuses()->spawnSeashell(0, 300, 300);
    Bonus* shell = level.bonuses()->bonusList().front().get();
    // Read before collecting, after which the shell may be gone.
    const int points = shell->points();
    level.bonuses()->collect(shell);
    if (!popups) {
      EXPECT_TRUE(level.eels()->popupList().empty());
      continue;
    }
    ASSERT_EQ(level.eels()->popupList().size(), 1u);
    EXPECT_EQ(level.eels()->popupList()[0]->pointsText, std::to_string(points * 2));
  }
}
