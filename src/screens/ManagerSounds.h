#pragma once

#include <string>

#include "screens/ScreenSounds.h"

namespace kestrune {
class SoundManager;
}

namespace brinzel {

// The application's sound manager behind the screens' sound interface;
// quiet while there is none.
class ManagerSounds : public ScreenSounds {
public:
  explicit ManagerSounds(kestrune::SoundManager* manager) : manager(manager) {}
  void play(const std::string& name, float volume, float rate) override;
  void setVolume(const std::string& name, float volume) override;
  void stop(const std::string& name) override;
  void stopAll() override;
  // Without a sound manager nothing was heard.
  bool isOn() const override;

private:
  kestrune::SoundManager* manager;
};

}  // namespace brinzel
