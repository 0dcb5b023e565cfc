#pragma once

#include <cstddef>
#include <vector>

#include "kestrune/HostInterface.h"

namespace brinzel {

// A recorded game's input, handed out one level tick at a time in place of
// the mouse: the level screen takes the next tick each time it ticks a level,
// so the rules see exactly what they saw when the game was recorded.
class RecordedInput {
public:
  explicit RecordedInput(std::vector<kestrune::ReplayTick> ticks) : ticks(std::move(ticks)) {}

  // The next tick's input; false once the recording is used up (and from
  // then on overrun() says a level wanted more).
  bool next(kestrune::ReplayTick& out);
  bool overrun() const { return wantedMore; }
  // The input of the latest tick handed out, if any: where the pointer is.
  const kestrune::ReplayTick* latest() const { return at == 0 ? nullptr : &ticks[at - 1]; }
  std::size_t used() const { return at; }
  std::size_t size() const { return ticks.size(); }

private:
  std::vector<kestrune::ReplayTick> ticks;
  std::size_t at = 0;
  bool wantedMore = false;
};

}  // namespace brinzel
