#pragma once

#include "kestrune/HostInterface.h"
#include "screens/ScreenFactory.h"

namespace brinzel {

// The order of the game's screens: title, instructions, then a level and its
// map in turn until the game ends on the end screen.
class ScreenOrder {
public:
  // The screen that follows `screen` once it is done. The end screen is the
  // last one: nothing follows it (it is its own answer).
  static ScreenIndex next(ScreenIndex screen);

  // What the host is told when `screen` is entered: the scene and its
  // number (the level for a level and its map, else 0 or the page).
  struct Entered {
    kestrune::GameScene scene;
    int number;
  };
  static Entered entered(ScreenIndex screen, int level);

  // The slot of a screen in a table of screenCount, and back.
  static constexpr int slot(ScreenIndex screen) { return static_cast<int>(screen); }
  static constexpr ScreenIndex at(int slot) { return static_cast<ScreenIndex>(slot); }
};

}  // namespace brinzel
