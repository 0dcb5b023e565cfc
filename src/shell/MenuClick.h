#pragma once

#include <array>
#include <vector>

namespace kestrune {

// The menu bar's click. The bar takes it when it draws. A press counts
// until the frames after the next tick have had their chance, even if the
// button is up again by then (a tap between two frames is still a click);
// from then on a release lets go of it. So a click made while the bar is
// not there, the title still loading, is gone by the time its buttons show.
// A click is where its press was, and every press is a click of its own:
// frames may lag behind the ticks, and the pointer may have moved on, and
// clicked again, before a frame came to take them.
class MenuClick {
public:
  // button is 0 (left) or 1 (right); anything else is ignored. (x, y): the
  // pointer at the press, logical units.
  void press(int button, int x, int y);
  void release(int button);
  // After each tick, and after each frame drawn.
  void tickDone();
  void frameDone();
  // Whether a click waits; the oldest is taken, (x, y) where it was pressed.
  bool take(int& x, int& y);
  void clear();

private:
  bool anyDown() const { return down[0] || down[1]; }

  std::array<bool, 2> down{};
  bool pending = false;
  bool tickedSince = false;  // a tick came after the press
  bool seen = false;         // and a frame after that tick
  // The presses not yet taken, oldest first; a few at most.
  std::vector<std::array<int, 2>> clicks;
  static constexpr std::size_t maxClicks = 4;
};

}  // namespace kestrune
