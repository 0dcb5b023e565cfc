#pragma once

#include <array>

namespace brinzel {

// The mouse buttons as a level reads them once a tick. A press seen since the
// last tick counts as held for that tick even if the button is up again: a
// touchpad tap lasts less than a tick and would otherwise never fire.
class ButtonLatch {
public:
  // button is 0 (left) or 1 (right); anything else is ignored.
  void press(int button);
  void release(int button);
  bool held(int button) const;
  // Whether the button went down since the last tick (a new click).
  bool pressedSinceTick(int button) const;
  // The tick has read the buttons; presses from now on count for the next.
  void tickDone();
  void clear();

private:
  std::array<bool, 2> down{};
  std::array<bool, 2> pressed{};
};

}  // namespace brinzel
