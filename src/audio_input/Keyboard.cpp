/*
 * Pulls buffered key and pad events from a key source and hands them to the registered listeners.
 * One poll() makes a single read of at most 128 events, and an event reaches all listeners before
 * the next one is looked at.
 */
#include "audio_input/Keyboard.h"

#include "common/KestruneException.h"
#include "audio_input/KeyboardListener.h"

namespace kestrune {

namespace {
std::unique_ptr<KeySource> windowSource(platform::HWND window) {
  if (window == nullptr || !platform::isWindow(window)) throw KestruneException("Keyboard", 21, "no keyboard");
  return std::make_unique<WindowKeySource>(window);
}
}  // namespace

// The window is checked before any member exists, so a bad handle throws out of the constructor.
Keyboard::Keyboard(platform::HWND window) : Keyboard(windowSource(window)) {}

Keyboard::Keyboard(std::unique_ptr<KeySource> source) : source(std::move(source)) {}

Keyboard::~Keyboard() { listeners.clear(); }

void Keyboard::addListener(KeyboardListener* listener) { listeners.push_back(listener); }

int Keyboard::poll() {
  int count = source->read(events.data(), bufferSize);
  for (int i = 0; i < count; ++i) {
    const platform::KeyEvent& event = events[static_cast<std::size_t>(i)];
    if (event.scanCode == 0) continue;
    for (KeyboardListener* listener : listeners) {
      // Axes are tested first because they carry a position in value, not a press or release.
      if (platform::isPadAxis(event.scanCode)) {
        listener->stickMoved(event.scanCode, event.value);
      } else if (event.down) {
        listener->keyDown(event.scanCode);
      } else {
        listener->keyUp(event.scanCode);
      }
    }
  }
  return 0;
}

}  // namespace kestrune
