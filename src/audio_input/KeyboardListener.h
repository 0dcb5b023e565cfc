#pragma once

namespace kestrune {

// Key codes are set-1 scan codes (Escape = 1), or a game pad's codes
// (platform::PAD_BUTTON and on).
class KeyboardListener {
public:
  virtual ~KeyboardListener() = default;
  virtual void keyDown(int key) = 0;
  virtual void keyUp(int key) = 0;
  // A game pad's stick moved (platform::PAD_AXIS_LEFT_X/Y, -32768..32767);
  // its buttons come as keys of their own codes.
  virtual void stickMoved(int /*axis*/, int /*value*/) {}
};

}  // namespace kestrune
