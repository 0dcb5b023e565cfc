/*
 * Creates a new screen for an index and hands its ownership to the caller.
 */
#include "screens/ScreenFactory.h"

#include "screens/StateGame.h"
#include "screens/StateGameOver.h"
#include "screens/StateInstruction.h"
#include "screens/StateIntermission.h"
#include "screens/StateTitle.h"

namespace brinzel {

std::unique_ptr<State> makeScreen(kestrune::IGame* app, int index) {
  switch (static_cast<ScreenIndex>(index)) {
    case ScreenIndex::title: return std::make_unique<StateTitle>(app);
    case ScreenIndex::instructions: return std::make_unique<StateInstruction>(app);
    case ScreenIndex::game: return std::make_unique<StateGame>(app);
    case ScreenIndex::intermission: return std::make_unique<StateIntermission>(app);
    // Shares the return below with every index outside the enum, so an unknown number gives the
    // game-over screen, not null.
    case ScreenIndex::gameOver: break;
  }
  return std::make_unique<StateGameOver>(app);
}

}  // namespace brinzel
