#pragma once

#include "kestrune/platform/Api.h"

namespace kestrune {

// Where the keyboard's buffered events come from.
class KeySource {
public:
  virtual ~KeySource() = default;
  // Moves up to maxEvents events into out, oldest first; returns how many.
  virtual int read(platform::KeyEvent* out, int maxEvents) = 0;
};

// The platform's per-window key buffer.
class WindowKeySource : public KeySource {
public:
  explicit WindowKeySource(platform::HWND window) : window(window) {}
  int read(platform::KeyEvent* out, int maxEvents) override;

private:
  platform::HWND window;
};

}  // namespace kestrune
