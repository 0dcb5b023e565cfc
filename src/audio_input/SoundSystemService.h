#pragma once

#include "audio_input/SoundService.h"

namespace kestrune {

// The game's sound: the process-wide SoundSystem, made at the start and
// deleted at the stop.
class SoundSystemService final : public SoundService {
public:
  void start(platform::HWND parent, const ServerAccess& access, SoundSystemHost* host) override;
  void update() override;
  void setSampleVolume(int volume) override;
  SoundApi& api() override;
  void stop() override;
};

}  // namespace kestrune
