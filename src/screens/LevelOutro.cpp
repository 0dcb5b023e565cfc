/*
 * Drives the camera move that closes a level from the owner's tick number, so fadeEnd and
 * moveStart must be set on that same clock. update() handles the fade of band and music first,
 * then either the move or, with reversed set, a held pose. The pose methods only read what it left
 * behind.
 */
#include "screens/LevelOutro.h"

#include <algorithm>
#include <cmath>

#include "audio_input/SoundManager.h"
#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/RenderFraction.h"
#include "screens/LevelArt.h"
#include "screens/LevelSounds.h"
#include "screens/ManagerSounds.h"

namespace brinzel {

namespace {

constexpr float bandDepth = 322.0f;
constexpr int moveTicks = 66;

}  // namespace

LevelOutro::LevelOutro(LevelSounds* sounds, LevelArt* art) : sounds(sounds), art(art), interpolator(0.0, 0.0, 1) {
  interpolator.step();  // starts finished
}

LevelOutro::LevelOutro(kestrune::SoundManager* manager, LevelArt* art)
    : LevelOutro(static_cast<LevelSounds*>(nullptr), art) {
  ownSounds = std::make_unique<ManagerSounds>(manager);
  sounds = ownSounds.get();
}

LevelOutro::~LevelOutro() = default;

void LevelOutro::update(int t) {
  if (fadeEnd != -1) {
    const float d = static_cast<float>(fadeEnd - t);
    // fade is the band's transparency: forward it falls to 0 over 50 ticks, reversed it rises to 1
    // over the last 25. At d = 10 that gives 0.2 or 0.6.
    fade.set(reversed ? std::min(1.0f, 1.0f - d / 25.0f) : std::max(0.0f, d / 50.0f));
    // After the last level the game-over screen plays its own music, and the
    // fade end stays set so the band stays drawn.
    if (!finalLevel && t == fadeEnd) {
      fadeEnd = -1;
      if (sounds) sounds->play("level_over", 1.0f, 1.0f);
    }
    // Once fadeEnd has become -1 above, the difference is negative and the clamp still brings the
    // music to 0. With 25 ticks left the volume is 0.25.
    if (sounds) sounds->setVolume("ingame_loop", std::max(0.0f, static_cast<float>(fadeEnd - t) / 50.0f) * 0.5f);
  }
  if (reversed) {
    // Holds the surfaced pose while the band fades it out.
    moveEnd = t;
    targetX = 364;
    targetY = 500;
    // At full depth submarine() gets k = 0, which holds it at (120, 430) whatever the target is.
    bandY.reset(bandDepth);
    moveStart = -1;
    if (t == fadeEnd) finished = true;
    return;
  }
  if (t == moveStart) {
    interpolator.arm(0.0, bandDepth, moveTicks);
    moveStart = -1;
    moveEnd = t + moveTicks;
  }
  if (moveEnd != -1) {
    interpolator.step();
    bandY.set(static_cast<float>(interpolator.value()));
  } else {
    bandY.set(0.0f);
  }
  if (t == moveEnd) finished = true;
}

bool LevelOutro::visible() const { return fadeEnd != -1 || moveStart != -1 || moveEnd != -1; }

LevelOutro::Pose LevelOutro::band(float fraction) const {
  Pose pose;
  pose.x = -32;
  pose.y = static_cast<int>(bandY.at(fraction) - 20.0f);
  pose.alpha = fadeEnd != -1 ? 1.0f - fade.at(fraction) : 1.0f;
  return pose;
}

LevelOutro::Pose LevelOutro::submarine(int t, float fraction) const {
  Pose pose;
  const float b = bandY.at(fraction);
  if (moveStart != -1) {
    pose.x = targetX;
    pose.y = targetY;
    pose.scale = 0.28f;
    // Fades in over the 45 ticks before moveStart.
    pose.alpha = 1.0f - std::max(0.0f, static_cast<float>(moveStart - t) / 45.0f);
  } else {
    // k goes from 1 at the play position to 0 at the surface.
    const float k = 1.0f - b / bandDepth;
    pose.x = static_cast<int>(static_cast<float>(targetX - 120) * k + 120.0f);
    pose.y = static_cast<int>(static_cast<float>(targetY - 430) * k + 430.0f);
    pose.scale = 0.7f - 0.7f * std::max(0.0f, static_cast<float>(moveEnd - t) / moveTicks) + 0.3f;
    pose.alpha = 1.0f;
  }
  // Rounding up leaves frame 0 as soon as the band moves; b = 161 gives frame 5.
  pose.frame = moveEnd != -1 ? std::clamp(static_cast<int>(std::ceil(b / bandDepth * 10.0f)), 0, 10) : 0;
  if (reversed) pose.alpha = band(fraction).alpha;
  return pose;
}

void LevelOutro::render(int t) {
  if (!visible() || art == nullptr) return;
  const float fraction = kestrune::renderFraction;
  band(fraction).draw(art->waterSkyGradient, 25.0f, 1.0f);
  if (!showsSubmarine()) return;
  submarine(t, fraction).drawSubmarine(art->submarineAnim, art->submarineSurface);
}

}  // namespace brinzel
