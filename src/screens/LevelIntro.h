#pragma once

#include <memory>

#include "common/IFloat.h"
#include "render/EaseInQuadInterpolator.h"
#include "screens/TransitionPose.h"

namespace kestrune {
class SoundManager;
}

namespace brinzel {

class LevelArt;
class LevelSounds;

// The camera move at the start of levels 2 to 5: the water-to-sky band rises
// and fades, "level_over" fades out and the surfaced submarine dives back to
// its play position. The owner sets the start fields and ticks it; done at
// its own tick 90.
class LevelIntro {
public:
  LevelIntro(LevelArt* art, kestrune::SoundManager* sounds);
  LevelIntro(LevelArt* art, LevelSounds* sounds);
  ~LevelIntro();
  LevelIntro(const LevelIntro&) = delete;
  LevelIntro& operator=(const LevelIntro&) = delete;

  // Counts its own ticks; the argument is not used.
  void update(int tickNumber);
  void render();

  // Where a picture goes this frame (pivot position), for drawing and tests.
  using Pose = TransitionPose;
  bool visible() const;
  Pose band(float fraction) const;
  Pose submarine(float fraction) const;

  int tick = 0;
  double y = 0.0;
  int fadeEnd = -1;
  int fadeStart = -1;
  int startTick = -1;
  int moveEnd = -1;
  int targetX = 0;
  int targetY = 0;
  bool running = false;
  LevelArt* art;
  LevelSounds* sounds;
  kestrune::EaseInQuadInterpolator interpolator;
  kestrune::IFloat fade;  // 0 band opaque, 1 band gone
  kestrune::IFloat bandY;
  bool done = false;

private:
  std::unique_ptr<LevelSounds> ownSounds;  // the manager behind the interface
};

}  // namespace brinzel
