#pragma once

#include <array>
#include <memory>
#include <vector>

#include "audio_input/KeySource.h"
#include "kestrune/platform/Api.h"

namespace kestrune {

class KeyboardListener;

// Reads the buffered key events once per tick and hands each to the
// listeners, in the order they were added. Key codes are set-1 scan codes.
class Keyboard {
public:
  static constexpr int bufferSize = 128;

  // Reads the key buffer of the given (viewport) window; throws
  // (Keyboard, 21, "no keyboard") when there is no such window.
  explicit Keyboard(platform::HWND window);
  explicit Keyboard(std::unique_ptr<KeySource> source);
  virtual ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  void addListener(KeyboardListener* listener);
  // 0 on success.
  int poll();

private:
  std::unique_ptr<KeySource> source;
  std::array<platform::KeyEvent, bufferSize> events{};
  std::vector<KeyboardListener*> listeners;  // not owned
};

}  // namespace kestrune
