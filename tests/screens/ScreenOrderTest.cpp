/*
 * Checks the order of the screens from a table: what follows each one, which scene and number it
 * reports on entry at level 3, and that slot and at undo each other.
 */
#include "screens/ScreenOrder.h"

#include <gtest/gtest.h>

namespace brinzel {
namespace {

using kestrune::GameScene;

TEST(ScreenOrderTest, EachScreenHandsOnToTheNextAndTheEndScreenIsLast) {
  struct Case {
    ScreenIndex from;
    ScreenIndex next;
    GameScene scene;
    int number;  // at level 3
  };
  // Game and intermission lead to each other, so following next never reaches gameOver, which is
  // its own successor. Only those two rows carry the level passed in.
  const Case cases[] = {
      {ScreenIndex::title, ScreenIndex::instructions, GameScene::title, 0},
      {ScreenIndex::instructions, ScreenIndex::game, GameScene::instructions, 1},
      {ScreenIndex::game, ScreenIndex::intermission, GameScene::level, 3},
      {ScreenIndex::intermission, ScreenIndex::game, GameScene::intermission, 3},
      {ScreenIndex::gameOver, ScreenIndex::gameOver, GameScene::gameOver, 0},
  };
  for (const Case& c : cases) {
    const int slot = ScreenOrder::slot(c.from);
    EXPECT_EQ(ScreenOrder::next(c.from), c.next) << slot;
    const ScreenOrder::Entered entered = ScreenOrder::entered(c.from, 3);
    EXPECT_EQ(entered.scene, c.scene) << slot;
    EXPECT_EQ(entered.number, c.number) << slot;
    EXPECT_EQ(ScreenOrder::at(slot), c.from);
  }
}

}  // namespace
}  // namespace brinzel
