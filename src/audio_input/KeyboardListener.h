#pragma once

namespace kestrune {

// Key codes are set-1 scan codes (Escape = 1).
class KeyboardListener {
public:
  virtual ~KeyboardListener() = default;
  virtual void keyDown(int key) = 0;
  virtual void keyUp(int key) = 0;
};

}  // namespace kestrune
