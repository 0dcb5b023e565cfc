/*
 * Spaces bursts by counting ticks: a reset of 4 leaves four quiet calls.
 */
#include "render/Emitter.h"

namespace kestrune {

bool Emitter::countdownBurst(int reset) {
  if (countdown > 0) {
    --countdown;
    return false;
  }
  countdown = reset;
  return true;
}

}  // namespace kestrune
