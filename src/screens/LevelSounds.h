#pragma once

#include <string>

#include "gameplay/SoundPlayer.h"

namespace brinzel {

// The sounds a level plays: the gameplay's effects plus the music's volume
// and stop. The game puts the SoundManager behind it; tests record.
class LevelSounds : public SoundPlayer {
public:
  virtual void setVolume(const std::string& name, float volume) = 0;
  virtual void stop(const std::string& name) = 0;
};

}  // namespace brinzel
