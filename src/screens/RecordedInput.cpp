/*
 * Steps through the recording; at its end, out is left untouched.
 */
#include "screens/RecordedInput.h"

namespace brinzel {

bool RecordedInput::next(kestrune::ReplayTick& out) {
  if (at >= ticks.size()) {
    wantedMore = true;
    return false;
  }
  out = ticks[at++];
  return true;
}

}  // namespace brinzel
