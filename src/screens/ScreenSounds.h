#pragma once

#include "screens/LevelSounds.h"

namespace brinzel {

// A level's sounds plus what the end of a game needs: stopping everything and
// knowing whether the player hears anything.
class ScreenSounds : public LevelSounds {
public:
  virtual void stopAll() = 0;
  virtual bool isOn() const = 0;
};

}  // namespace brinzel
