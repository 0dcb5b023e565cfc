/*
 * Steers a homing shot through three stages: chasing a head, hovering after the bite, and leaving
 * upwards. update() picks the prey and moves the shot in 16.16 fixed point, onTouch() turns
 * contact with that prey into a bite, and segmentKilled() drops prey that was deleted elsewhere.
 * Until the bite, losing the prey just makes the next update() search again; after it, struck
 * stops any further search.
 */
#include "gameplay/SharkShot.h"

#include "common/IntegerSqrt.h"
#include "gameplay/Eel.h"
#include "gameplay/EelManager.h"
#include "gameplay/EffectSink.h"
#include "gameplay/SpriteDrawer.h"

#include <algorithm>
#include <cmath>

namespace brinzel {

namespace {
int centreX(const EelSegment* s) { return s->bounds.left() + s->bounds.width / 2; }
int centreY(const EelSegment* s) { return s->bounds.top() + s->bounds.height / 2; }
}  // namespace

SharkShot::SharkShot(int x_, int y_, const kestrune::FrameSet* picture_, EelManager* eels_, EffectSink* effects_)
    : Shot(x_, y_, picture_, 0), sxFixed(x_ << 16), syFixed(y_ << 16), eels(eels_), effects(effects_) {
  dirXAnim.reset(0.0f);
  dirYAnim.reset(0.0f);
  // The manager keeps this address, so the destructor has to take it back; the manager must
  // outlive the shot.
  if (eels) eels->addEelListener(this);
}

SharkShot::~SharkShot() {
  if (eels) eels->removeEelListener(this);
}

void SharkShot::segmentKilled(EelSegment* segment) {
  if (segment == prey) prey = nullptr;
}

bool SharkShot::onTouch(EelSegment* segment) {
  // Cells are reported as null, and prey may be null too, so the first test keeps a cell from
  // passing as the prey. Returning false keeps the shot alive after a bite and lets it pass
  // through cells.
  if (segment && segment == prey) {
    Eel::markFrontForKill(prey);
    struck = true;
    prey = nullptr;
  }
  return false;
}

void SharkShot::update(int tick, int) {
  if (dead) return;
  // The manager tells of every segment it deletes, an eel that swims out
  // included, so prey is never a stale address here.
  if (!struck && !prey && eels) {
    int best = 0;
    for (EelSegment* h : eels->headSegments()) {
      // y grows downwards, so heads more than 16 pixels below the shot are passed over.
      if (centreY(h) > y + 16) continue;
      int dx = centreX(h) - x, dy = centreY(h) - y;
      int d = kestrune::integerSqrt(dx * dx + dy * dy);
      // A null prey marks the first candidate, so best needs no large starting value.
      if (!prey || d < best) {
        prey = h;
        best = d;
      }
    }
  }
  if (prey) {
    int dx = centreX(prey) - x, dy = centreY(prey) - y;
    int length = kestrune::integerSqrt(dx * dx + dy * dy);
    // Exactly on the target there is no direction to compute, so the last one is kept instead of
    // dividing by zero.
    if (length != 0) {
      dirX = dx * 65536 / length;
      dirY = dy * 65536 / length;
    }
    // The direction is a 16.16 unit vector and speed is 8.8, so the shift by 8 leaves 16.16: 4096
    // moves 16 pixels per tick.
    syFixed += speed * dirY >> 8;
    sxFixed += speed * dirX >> 8;
  } else if (struck && waitTicks > 0) {
    waitTicks -= 1;
  } else {
    syFixed -= 6 << 16;
    dirX = 0;
    dirY = -(6 << 16);
    if (syFixed < -(50 << 16)) dead = true;
  }
  x = sxFixed >> 16;
  y = syFixed >> 16;
  xAnim.set(static_cast<float>(x));
  yAnim.set(static_cast<float>(y));
  dirXAnim.set(static_cast<float>(dirX));
  dirYAnim.set(static_cast<float>(dirY));
  // Slows from 16 pixels per tick to 1456 / 256, about 5.7, over 24 updates.
  if (speed > 1536) speed -= 110;
  if (tick % 2 == 0 && effects) effects->foam(static_cast<float>(x), static_cast<float>(y), 2);
}

void SharkShot::render(SpriteDrawer& drawer, float fraction) const {
  Sprite s;
  s.frame = static_cast<int>((elapsedMs() / 40) % 18);
  s.x = xAnim.at(fraction);
  s.y = yAnim.at(fraction);
  s.scaleX = s.scaleY = 1.25f;
  s.rotation = static_cast<float>(std::atan2(dirYAnim.at(fraction), dirXAnim.at(fraction)) + 1.57075);
  drawer.draw(picture, s);
}

}  // namespace brinzel
