#pragma once

#include <memory>

#include "common/IFloat.h"
#include "render/EaseOutQuadInterpolator.h"
#include "screens/TransitionPose.h"

namespace kestrune {
class SoundManager;
}

namespace brinzel {

class LevelArt;
class LevelSounds;

// The camera move when a level is won: the band fades in and comes down, the
// level music fades, "level_over" starts (not after the last level) and the
// submarine rises from its play position to the surface. Reversed, it fades
// out the surfaced submarine with the band instead.
class LevelOutro {
public:
  LevelOutro(kestrune::SoundManager* sounds, LevelArt* art);
  LevelOutro(LevelSounds* sounds, LevelArt* art);
  ~LevelOutro();
  LevelOutro(const LevelOutro&) = delete;
  LevelOutro& operator=(const LevelOutro&) = delete;

  // t: the owner's tick number.
  void update(int t);
  void render(int t);

  using Pose = TransitionPose;
  bool visible() const;
  bool showsSubmarine() const { return moveStart != -1 || moveEnd != -1; }
  Pose band(float fraction) const;
  Pose submarine(int t, float fraction) const;

  int fadeEnd = -1;
  int moveStart = -1;
  int moveEnd = -1;
  int targetX = 0;  // the submarine's play position
  int targetY = 0;
  LevelSounds* sounds;
  LevelArt* art;
  kestrune::EaseOutQuadInterpolator interpolator;
  kestrune::IFloat fade;
  kestrune::IFloat bandY;
  bool finished = false;
  bool finalLevel = false;
  bool reversed = false;
  bool showing = false;

private:
  std::unique_ptr<LevelSounds> ownSounds;
};

}  // namespace brinzel
