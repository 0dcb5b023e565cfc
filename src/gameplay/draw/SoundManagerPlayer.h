#pragma once

#include "audio_input/SoundManager.h"
#include "gameplay/SoundPlayer.h"

namespace brinzel {

// Gameplay's sounds through the game's sound table. Header-only so that the
// rules do not link the audio layer.
class SoundManagerPlayer : public SoundPlayer {
public:
  explicit SoundManagerPlayer(kestrune::SoundManager* sounds) : sounds(sounds) {}
  void play(const std::string& name, float volume, float rate) override {
    if (sounds) sounds->play(name, volume, rate);
  }

private:
  kestrune::SoundManager* sounds;
};

}  // namespace brinzel
