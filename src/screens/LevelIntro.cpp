/*
 * Runs the camera move that opens a level, on its own tick counter. The owner sets startTick and
 * running and then calls update() once per tick; each stage schedules the next, from move to fade
 * to done. band() and submarine() turn that state into poses, which render() draws.
 */
#include "screens/LevelIntro.h"

#include <algorithm>

#include "audio_input/SoundManager.h"
#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/RenderFraction.h"
#include "screens/LevelArt.h"
#include "screens/LevelSounds.h"
#include "screens/ManagerSounds.h"

namespace brinzel {

namespace {

constexpr double bandStart = 322.0;
constexpr double bandEnd = -10.0;
constexpr int moveTicks = 66;
constexpr int fadeDelay = 50;
constexpr int fadeTicks = 40;

}  // namespace

LevelIntro::LevelIntro(LevelArt* art, LevelSounds* sounds)
    : art(art), sounds(sounds), interpolator(bandStart, bandStart, 1) {
  interpolator.step();  // starts finished
}

LevelIntro::LevelIntro(LevelArt* art, kestrune::SoundManager* manager)
    : LevelIntro(art, static_cast<LevelSounds*>(nullptr)) {
  // The adapter is owned here and sounds only points to it, so the other methods treat both
  // constructors alike.
  ownSounds = std::make_unique<ManagerSounds>(manager);
  sounds = ownSounds.get();
}

LevelIntro::~LevelIntro() = default;

void LevelIntro::update(int /*tickNumber*/) {
  if (!running) return;
  const int c = tick;
  tick += 1;
  if (fadeEnd != -1) {
    // fadeEnd is set further down in the previous update, so left starts at 39/40 and reaches 0 at
    // fadeEnd.
    const float left = std::max(0.0f, static_cast<float>(fadeEnd - c) / fadeTicks);
    fade.set(1.0f - left);
    if (sounds) sounds->setVolume("level_over", left);
    if (c == fadeEnd) {
      fadeEnd = -1;
      fade.reset(1.0f);
      done = true;
      running = false;
    }
  }
  // With startTick 0 the fade starts at tick 50, the move ends at 66 and the fade ends at 90.
  if (c == startTick) {
    interpolator.arm(bandStart, bandEnd, moveTicks);
    startTick = -1;
    bandY.reset(static_cast<float>(bandStart));
    moveEnd = c + moveTicks;
    fadeStart = c + fadeDelay;
  }
  if (c == fadeStart) fadeEnd = c + fadeTicks;
  if (moveEnd != -1) {
    interpolator.step();
    y = interpolator.value();
    bandY.set(static_cast<float>(y));
  } else {
    bandY.set(static_cast<float>(bandStart));
  }
}

// moveEnd is not cleared after the move, so this stays true even once done is set.
bool LevelIntro::visible() const { return fadeEnd != -1 || startTick != -1 || moveEnd != -1; }

LevelIntro::Pose LevelIntro::band(float fraction) const {
  Pose pose;
  pose.x = -32;
  pose.y = static_cast<int>(bandY.at(fraction)) - 20;
  pose.alpha = 1.0f - fade.at(fraction);
  return pose;
}

// Shrinks from full size at the surface to 0.3 at the target while the
// frames run from surfaced (10) down to under water (0) and it fades out.
LevelIntro::Pose LevelIntro::submarine(float /*fraction*/) const {
  Pose pose;
  if (moveEnd == -1) {
    pose.x = 120;
    pose.y = 430;
    pose.frame = 10;
    return pose;
  }
  // l falls from 1 to 0 over the move; at 33 ticks left it is 0.5, giving scale 0.65, frame 5 and
  // half opacity.
  const float l = std::max(0.0f, static_cast<float>(moveEnd - tick) / moveTicks);
  pose.x = static_cast<int>(120.0f * l + static_cast<float>(targetX) * (1.0f - l));
  pose.y = static_cast<int>(430.0f * l + static_cast<float>(targetY) * (1.0f - l));
  pose.scale = 0.7f - 0.7f * (1.0f - l) + 0.3f;
  pose.frame = static_cast<int>(10.0f * l);
  pose.alpha = l;
  return pose;
}

void LevelIntro::render() {
  if (!visible() || art == nullptr) return;
  const float fraction = kestrune::renderFraction;
  band(fraction).draw(art->waterSkyGradient, 25.0f, 1.0f);
  submarine(fraction).drawSubmarine(art->submarineAnim, art->submarineSurface);
}

}  // namespace brinzel
