/*
 * Runs a hazard that fades in, pulls nearby shots towards its centre and fades out again. Each
 * update() settles the opacity and the end of life first, then bends the shots in the shared
 * ShotManager. render() draws between two ticks from the animated values that update() leaves
 * behind.
 */
#include "gameplay/Vortex.h"

#include <algorithm>

#include "common/IntegerSqrt.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SpriteDrawer.h"

namespace brinzel {

Vortex::Vortex(int x_, int y_, const kestrune::FrameSet* picture_, float rotation_, ShotManager* shots_)
    : Bonus(x_, y_, picture_, rotation_), shots(shots_) {
  hazard = true;
}

void Vortex::update(int tick) {
  const bool fadingIn = fadeInEnd == -1 || tick <= fadeInEnd;
  float alpha = fadeIn(tick);
  if (!fadingIn) {
    // Lifetime counts down only after the fade-in. With fadeOutEnd = tick + 8 the opacity goes
    // 8/8, 7/8 down to 0, and the tick after that clears alive.
    if (fadeOutEnd == -1) {
      lifetime -= 1;
      if (lifetime <= 0) fadeOutEnd = tick + 8;
    }
    if (fadeOutEnd != -1) {
      if (tick > fadeOutEnd) {
        alpha = 0.0f;
        alive = false;
      } else {
        alpha = static_cast<float>(fadeOutEnd - tick) / 8.0f;
      }
    }
  }
  age += 1;
  const bool first = firstUpdate;
  syncPosition();
  if (first) alphaAnim.reset(alpha);
  else alphaAnim.set(alpha);
  if (!shots) return;
  for (const auto& shot : shots->shotList()) {
    const int dx = shot->x - x, dy = shot->y - y;
    if (dx * dx + dy * dy >= 4900) continue;
    // At least 1, since a shot exactly on the centre would otherwise divide by zero. For dx = 30,
    // dy = 40, d is 50 and vx loses 39321 * 8 = 314568.
    const int d = std::max(1, kestrune::integerSqrt(dx * dx + dy * dy));
    shot->vx -= dx * 65536 / d * 8;
    shot->vy -= dy * 65536 / d * 8;
  }
}

void Vortex::render(SpriteDrawer& drawer, float fraction) const {
  if (!alive) return;
  Sprite s;
  s.frame = age % 13;
  s.x = xAnim.at(fraction);
  s.y = yAnim.at(fraction);
  s.alpha = alphaAnim.at(fraction);
  s.scaleX = s.scaleY = std::min(s.alpha + 0.5f, 1.0f);
  drawer.draw(picture, s);
}

}  // namespace brinzel
