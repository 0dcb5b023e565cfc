/*
 * Collects queued stereo frames in a deque and hands them out oldest first through take, which
 * removes them. Once keptFrames is exceeded, the oldest values are dropped from the front.
 */
#include "SilentOutput.h"

namespace ksnd {

void SilentOutput::queue(const std::int16_t* frames, std::uint32_t count) {
  kept.insert(kept.end(), frames, frames + static_cast<std::size_t>(count) * 2);
  while (kept.size() > static_cast<std::size_t>(keptFrames) * 2) kept.pop_front();
}

std::uint32_t SilentOutput::take(std::int16_t* out, std::uint32_t maxFrames) {
  std::uint32_t count = 0;
  while (count < maxFrames && kept.size() >= 2) {
    out[count * 2] = kept.front();
    kept.pop_front();
    out[count * 2 + 1] = kept.front();
    kept.pop_front();
    ++count;
  }
  return count;
}

}  // namespace ksnd
