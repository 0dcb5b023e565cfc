/*
 * Moves a falling bonus in 16.16 fixed point and draws it between ticks. update changes the
 * fixed-point position, syncPosition derives whole pixels from it and feeds the animated values,
 * and render reads those at a fraction of the tick.
 */
#include "gameplay/Bonus.h"

#include "gameplay/SpriteDrawer.h"

namespace brinzel {

Bonus::Bonus(int x_, int y_, const kestrune::FrameSet* picture_, float rotation_)
    : x(x_), y(y_), xFixed(x_ << 16), yFixed(y_ << 16), rotation(rotation_), picture(picture_) {
  xAnim.reset(static_cast<float>(x));
  yAnim.reset(static_cast<float>(y));
  rotationAnim.reset(rotation);
}

float Bonus::fadeIn(int tick) {
  // The first call fixes the end of the fade: starting at tick 100, alpha is 0 at 100, 0.5 at 104
  // and 1 from 108 on.
  if (fadeInEnd == -1) fadeInEnd = tick + 8;
  return tick > fadeInEnd ? 1.0f : 1.0f - static_cast<float>(fadeInEnd - tick) * 0.125f;
}

void Bonus::syncPosition() {
  x = xFixed >> 16;
  y = yFixed >> 16;
  if (firstUpdate) {
    firstUpdate = false;
    xAnim.reset(static_cast<float>(x));
    yAnim.reset(static_cast<float>(y));
    rotationAnim.reset(rotation);
  } else {
    xAnim.set(static_cast<float>(x));
    yAnim.set(static_cast<float>(y));
  }
}

void Bonus::update(int tick) {
  const float alpha = fadeIn(tick);
  xFixed += vx;
  age += 1;
  yFixed += vy;
  vy += gravity;
  // Bounce off the side walls.
  if (xFixed < (24 << 16)) {
    // Put back on the limit before turning round, so the next tick starts inside the walls.
    xFixed = 24 << 16;
    vx = -vx;
  }
  if (xFixed > (710 << 16)) {
    xFixed = 710 << 16;
    vx = -vx;
  }
  // Saved beforehand because syncPosition clears the flag, and alpha must also start with reset.
  const bool first = firstUpdate;
  syncPosition();
  if (first) alphaAnim.reset(alpha);
  else alphaAnim.set(alpha);
  rotation += 0.04f;
  rotationAnim.set(rotation);
  if (y > 600) alive = false;
}

void Bonus::render(SpriteDrawer& drawer, float fraction) const {
  if (!alive) return;
  Sprite s;
  s.x = xAnim.at(fraction);
  s.y = yAnim.at(fraction);
  s.rotation = rotationAnim.at(fraction);
  s.alpha = alphaAnim.at(fraction);
  s.frame = age % 15;
  s.scaleX = s.scaleY = 1.5f;
  drawer.draw(picture, s);
  if (sparklePicture) {
    s.frame = age % 42;
    s.scaleX = s.scaleY = 1.0f;
    drawer.draw(sparklePicture, s);
  }
}

}  // namespace brinzel
