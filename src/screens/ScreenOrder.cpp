#include "screens/ScreenOrder.h"

namespace brinzel {

ScreenIndex ScreenOrder::next(ScreenIndex screen) {
  switch (screen) {
    case ScreenIndex::title: return ScreenIndex::instructions;
    case ScreenIndex::instructions:
    case ScreenIndex::intermission: return ScreenIndex::game;
    case ScreenIndex::game: return ScreenIndex::intermission;
    case ScreenIndex::gameOver: break;
  }
  return screen;
}

ScreenOrder::Entered ScreenOrder::entered(ScreenIndex screen, int level) {
  using kestrune::GameScene;
  switch (screen) {
    case ScreenIndex::title: return {GameScene::title, 0};
    case ScreenIndex::instructions: return {GameScene::instructions, 1};
    case ScreenIndex::game: return {GameScene::level, level};
    case ScreenIndex::intermission: return {GameScene::intermission, level};
    case ScreenIndex::gameOver: break;
  }
  return {GameScene::gameOver, 0};
}

}  // namespace brinzel
