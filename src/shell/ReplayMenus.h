#pragma once

namespace kestrune {

// While a replay plays, the screens between the levels are clicked on by
// themselves, as a player who wants to go on would: once a second, a press
// and two ticks later its release, where the screen takes it (the title's
// button of the screen mode in use, the instruction pages' play button,
// anywhere on the map and the end screen). Levels take no such clicks.
class ReplayMenus {
public:
  struct Click {
    enum class Kind { none, press, release };
    Kind kind = Kind::none;
    int x = 0;
    int y = 0;
  };
  static constexpr int period = 30;  // ticks between two presses
  static constexpr int hold = 2;     // ticks a press is held

  // The click of this tick on screen `index` (brinzel::ScreenIndex), if any.
  // A new screen starts the count again.
  Click tick(int index, bool fullScreen);
  // Where screen `index` takes the click that moves it on.
  static void place(int index, bool fullScreen, int& x, int& y);

private:
  int screen = -1;
  int ticks = 0;
};

}  // namespace kestrune
