/*
 * Lets a depth charge sink with growing speed and sets it off at the submarine's depth. update
 * replaces the base movement but shares its fade and position helpers, and the explosion marks the
 * charge dead for BonusManager to erase.
 */
#include "gameplay/DepthCharge.h"

#include <cstdlib>

#include "common/IntegerSqrt.h"
#include "gameplay/EffectSink.h"
#include "gameplay/SoundPlayer.h"
#include "gameplay/SpriteDrawer.h"
#include "gameplay/Submarine.h"

namespace brinzel {

DepthCharge::DepthCharge(int x_, int y_, const kestrune::FrameSet* picture_, float rotation_, Submarine* submarine_,
                         SoundPlayer* sounds_, EffectSink* effects_)
    : Bonus(x_, y_, picture_, rotation_), submarine(submarine_), sounds(sounds_), effects(effects_) {
  hazard = true;
  // About 0.27 pixel per tick to begin with; update adds about 0.04 each time.
  vy = 18000;
}

void DepthCharge::update(int tick) {
  const float alpha = fadeIn(tick);
  yFixed += vy;
  vy += 2500;
  age += 1;
  const bool first = firstUpdate;
  syncPosition();
  if (first) alphaAnim.reset(alpha);
  else alphaAnim.set(alpha);
  if (submarine && y >= submarine->y) {
    const int dx = submarine->x - x, dy = submarine->y - y;
    // The charge explodes at this depth anyway; a hit also needs a distance under 100 pixels and a
    // submarine that is not blinking.
    if (kestrune::integerSqrt(dx * dx + dy * dy) < 100 && !submarine->blinking) {
      if (effects) effects->explosion(static_cast<float>(submarine->x), static_cast<float>(submarine->y), 20, 1.0f);
      submarine->hit();
    }
    if (sounds) sounds->play("depth_charge", 1.0f, 1.0f);
    if (effects) effects->explosion(static_cast<float>(x), static_cast<float>(y), 12, 1.5f);
    alive = false;
    return;
  }
  const int speed = std::abs(vx) + std::abs(vy);
  if (speed > (2 << 16) && tick % 3 == 0 && effects) {
    // Six pixels per tick give 2; speeds just above two pixels give 0, which is raised to 1 below.
    int ticks = (speed >> 16) / 3;
    effects->foam(static_cast<float>(x), static_cast<float>(y), ticks < 1 ? 1 : ticks);
  }
}

void DepthCharge::render(SpriteDrawer& drawer, float fraction) const {
  if (!alive) return;
  Sprite s;
  s.frame = age % 31;
  s.x = xAnim.at(fraction);
  s.y = yAnim.at(fraction);
  s.alpha = alphaAnim.at(fraction);
  drawer.draw(picture, s);
}

}  // namespace brinzel
