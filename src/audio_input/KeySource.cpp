/*
 * Passes reads straight to the platform's buffer for the stored window.
 */
#include "audio_input/KeySource.h"

namespace kestrune {

int WindowKeySource::read(platform::KeyEvent* out, int maxEvents) {
  return platform::readKeyEvents(window, out, maxEvents);
}

}  // namespace kestrune
