/*
 * Moves a shot in a straight line and draws it. Position and velocity are 16.16 integers, from
 * which the whole-pixel x and y and the floats for drawing are derived on each move. Leaving the
 * screen only sets dead; the owner removes the shot later.
 */
#include "gameplay/Shot.h"

#include <cmath>

#include "gameplay/SpriteDrawer.h"

namespace brinzel {

Shot::Shot(int x_, int y_, const kestrune::FrameSet* picture_, int vyPixels)
    : x(x_),
      y(y_),
      xFixed(x_ << 16),
      yFixed(y_ << 16),
      vx(0),
      vy(vyPixels * 65536),
      picture(picture_),
      startTime(Clock::now()) {
  xAnim.reset(static_cast<float>(x));
  yAnim.reset(static_cast<float>(y));
  vxAnim.reset(static_cast<float>(vx));
  vyAnim.reset(static_cast<float>(vy));
  // The added quarter turn makes straight up, where atan2 gives minus a quarter turn, a rotation
  // of about zero.
  angle = static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)) + 1.570795);
}

void Shot::update(int, int) { moveStraight(); }

void Shot::moveStraight() {
  if (dead) return;
  xFixed += vx;
  yFixed += vy;
  // The top limit is one tick's travel above the screen: at -18 pixels per tick a shot at 10 goes
  // to -8 and lives, then to -26 and dies. x and y still hold the previous tick's position here.
  if (yFixed < vy || x < 0 || x > 740 || y > 540) dead = true;
  xAnim.set(static_cast<float>(xFixed) / 65536.0f);
  yAnim.set(static_cast<float>(yFixed) / 65536.0f);
  vxAnim.set(static_cast<float>(vx));
  vyAnim.set(static_cast<float>(vy));
  x = xFixed >> 16;
  y = yFixed >> 16;
  angle = static_cast<float>(std::atan2(static_cast<double>(vy), static_cast<double>(vx)) + 1.570795);
}

// Frames follow the steady clock rather than ticks, so this must feed pictures only and not the
// rules.
long long Shot::elapsedMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startTime).count();
}

void Shot::drawFrame(SpriteDrawer& drawer, float fraction, int frame, float scale) const {
  Sprite s;
  s.frame = frame;
  s.x = xAnim.at(fraction);
  s.y = yAnim.at(fraction);
  s.scaleX = s.scaleY = scale;
  s.rotation = static_cast<float>(std::atan2(vyAnim.at(fraction), vxAnim.at(fraction)) + 1.570795);
  drawer.draw(picture, s);
}

void Shot::render(SpriteDrawer& drawer, float fraction) const {
  drawFrame(drawer, fraction, static_cast<int>((elapsedMs() / 100) % 9), 1.0f);
}

}  // namespace brinzel
