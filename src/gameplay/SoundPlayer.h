#pragma once

#include <string>

namespace brinzel {

// Where gameplay sends its sound effects; the game wires the SoundManager
// behind it, tests record the names.
class SoundPlayer {
public:
  virtual ~SoundPlayer() = default;
  virtual void play(const std::string& name, float volume, float rate) = 0;
};

}  // namespace brinzel
