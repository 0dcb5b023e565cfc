#pragma once

#include <array>

namespace kestrune {

// The menu bar's click. The bar takes it when it draws. A press counts
// until the frames after the next tick have had their chance, even if the
// button is up again by then (a tap between two frames is still a click);
// from then on a release lets go of it. So a click made while the bar is
// not there, the title still loading, is gone by the time its buttons show.
class MenuClick {
public:
  // button is 0 (left) or 1 (right); anything else is ignored.
  void press(int button);
  void release(int button);
  // After each tick, and after each frame drawn.
  void tickDone();
  void frameDone();
  // Whether a click waits, and it is taken.
  bool take();
  void clear();

private:
  bool anyDown() const { return down[0] || down[1]; }

  std::array<bool, 2> down{};
  bool pending = false;
  bool tickedSince = false;  // a tick came after the press
  bool seen = false;         // and a frame after that tick
};

}  // namespace kestrune
