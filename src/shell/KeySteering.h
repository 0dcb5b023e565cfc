#pragma once

#include <map>
#include <vector>

namespace kestrune {

// Play without a mouse: keys and a game pad become the pointer moves and
// button presses the screens take from the mouse, so that the rules, the
// recorder and the replays see nothing new.
//
// In a level the arrow keys, A/D, W/S, the pad's d-pad and its left stick
// move the pointer at a steady speed each tick, within the play area; space
// and the pad's A hold the left button (a torpedo), Enter, right Ctrl and the
// pad's B the right one (the power-up). On the other screens space, Enter and
// the pad's A and Start click where that screen takes its click. A key let go
// before the tick after its press has read it holds its button until that
// tick: the screens read the buttons once a tick, and a tap must count.
class KeySteering {
public:
  struct Action {
    enum class Kind { move, press, release };
    Kind kind = Kind::move;
    int x = 0;  // move: the pointer, logical units
    int y = 0;
    int button = 0;  // press, release: 0 left, 1 right
    bool operator==(const Action&) const = default;
  };
  using Actions = std::vector<Action>;
  // What the current screen is: a level, or a screen clicked on at (x, y).
  struct Screen {
    bool level = false;
    int clickX = 0;
    int clickY = 0;
  };

  static constexpr int keySpeed = 10;    // pointer pixels a tick for a held key
  static constexpr int stickSpeed = 14;  // ... for the stick pushed all the way
  static constexpr int stickDeadZone = 8000;
  // Where a level's pointer goes: the field's columns, the submarine's rows.
  static constexpr int left = 16, right = 720, top = 496, bottom = 544;

  // Key codes are set-1 scan codes or the pad's codes (platform::PAD_*).
  void keyDown(int code, const Screen& screen, Actions& out);
  void keyUp(int code, Actions& out);
  void stickMoved(int axis, int value);
  // One tick, before the screen's: the releases held back since the last
  // tick, then in a level the pointer's move from (x, y) by what is held.
  void tick(const Screen& screen, int x, int y, Actions& out);
  // Lets go of every key, stick and button (out gets the releases).
  void clear(Actions& out);

private:
  int direction(int negative, int negativeAlt, int negativePad, int positive, int positiveAlt, int positivePad) const;
  bool holds(int code) const;
  void press(int button, Actions& out);
  void release(int button, Actions& out);

  std::vector<int> held;          // direction keys and buttons down now
  std::map<int, int> pressedBy;   // key code -> the button its press holds
  int buttonHolders[2] = {0, 0};  // keys holding each button
  int pressedAt[2] = {-1, -1};    // the tick count at each button's press
  bool releaseDue[2] = {false, false};
  int ticks = 0;
  int stickX = 0;
  int stickY = 0;
  double px = 0;  // the pointer with its fraction
  double py = 0;
  int lastX = -1000000;  // the pointer as last moved here
  int lastY = -1000000;
};

}  // namespace kestrune
