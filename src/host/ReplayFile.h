#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestrune/HostInterface.h"

namespace brinzel::host {

// A recorded game to watch (--replay): read with the score verifier's reader,
// so the host plays back exactly what brinzel-replay verify checks.
struct ReplayFile {
  int seed = 0;
  std::vector<kestrune::ReplayTick> ticks;  // every level tick, in order

  // Throws std::runtime_error "<path>:<line>: <reason>" when the file cannot
  // be read or holds no game; without a seed line in it, seed must be given.
  static ReplayFile load(const std::string& path, std::optional<int> seed);
};

}  // namespace brinzel::host
