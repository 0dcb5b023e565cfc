/*
 * Runs the player's submarine through explosion, rise and normal play, together with its weapons
 * and the rings and icons around it. control() or steerDemo() stores the target and notes button
 * presses; update() advances the timers and lets fire() use those presses up. While respawning is
 * set, explosionTimer runs first and riseTimer second, and no shot is fired. Positions are kept in
 * 16.16 fixed point, with x and y as their whole pixels.
 */
#include "gameplay/Submarine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/IntegerSqrt.h"
#include "gameplay/BubbleField.h"
#include "gameplay/GameplayArt.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SpriteDrawer.h"

namespace brinzel {

namespace {

struct WeaponGrant {
  const char* bonus;
  const char* weapon;
  int shots;
  int cooldown;
};
// The weapon names must match those ShotManager::fire() accepts, since it ignores any other
// without a sound or a shot.
constexpr WeaponGrant grants[] = {
    {"heavy_torpedo", "heavy", 3, 20},
    {"shark_shot", "shark_shot", 1, 15},
    {"spike_shot", "spike_shot", 1, 15},
};

}  // namespace

Submarine::Submarine(BubbleField* field_, ShotManager* shots_, const GameplayArt* art_, int lives_)
    : lives(lives_), field(field_), art(art_), shots(shots_), picture(art_ ? art_->submarine : nullptr) {}

Submarine::~Submarine() = default;

void Submarine::control(int tx, int ty, bool left, bool right) {
  targetX = tx;
  targetY = ty;
  if (respawning) {
    // Forgetting the held state means that a button still down when control returns counts as a
    // new press.
    fireLeft = fireRight = leftHeld = rightHeld = false;
    return;
  }
  move();
  // A press is latched until fire() uses it, so one made during the cooldown is not lost.
  if (left && !leftHeld) fireLeft = true;
  leftHeld = left;
  if (right && !rightHeld) fireRight = true;
  rightHeld = right;
}

void Submarine::placeForDemo(int px, int py) {
  demo = true;
  snap = false;
  x = prevX = px;
  y = prevY = py;
  xFixed = px << 16;
  yFixed = py << 16;
  xAnim.reset(static_cast<float>(px));
  yAnim.reset(static_cast<float>(py));
}

void Submarine::steerDemo(int tx, int ty, bool fire) {
  targetX = tx;
  targetY = ty;
  rightHeld = false;
  // Tests destroyed rather than respawning, so the demonstration can already move before
  // respawning is cleared.
  if (destroyed) {
    fireLeft = fireRight = leftHeld = false;
    return;
  }
  move();
  // Set afresh on each call, unlike in control(): a press that update() has not used by the next
  // call is dropped.
  fireLeft = fire && !leftHeld;
  leftHeld = fire;
}

void Submarine::move() {
  const int columns = field ? field->columns : 23;
  const int rows = field ? field->rows : 19;
  const int fieldLeft = field ? field->left : 16;
  const int fieldTop = field ? field->top : 16;
  // The rise starts below its target, so the limits wait until it is over. They act on the
  // position left by the previous step, before the new one is added.
  if (!respawning) {
    const int rightEdge = (columns * 32 + fieldLeft) << 16;
    if (xFixed > rightEdge) xFixed = rightEdge - (24 << 16);
    if (xFixed < (24 << 16)) xFixed = 24 << 16;
    const int bottomEdge = (rows * 32 + fieldTop) << 16;
    if (yFixed > bottomEdge) yFixed = bottomEdge;
    if (yFixed < 0) y = 0;
  }
  // The first placement after an explosion resets the animated values, so the submarine is not
  // drawn sliding over from its old place.
  if (snap) {
    snap = false;
    xFixed = x << 16;
    yFixed = y << 16;
    xAnim.reset(static_cast<float>(x));
    yAnim.reset(static_cast<float>(y));
  } else {
    const int dx = targetX - x, dy = targetY - y;
    const int d = kestrune::integerSqrt(dx * dx + dy * dy);
    // The 64-bit product avoids overflow for large distances, and a distance of 0 gives no
    // direction instead of a division by zero.
    const int ux = d == 0 ? 0 : static_cast<int>(static_cast<long long>(dx) * 65536 / d);
    const int uy = d == 0 ? 0 : static_cast<int>(static_cast<long long>(dy) * 65536 / d);
    // Whole pixels per tick, a tenth of the distance: 75 pixels away moves 7, and anything from
    // 160 up moves 16.
    const int speed = std::clamp(d / 10, 1, 16);
    xFixed += ux * speed;
    yFixed += uy * speed;
    prevX = x;
    prevY = y;
    x = xFixed >> 16;
    y = yFixed >> 16;
    xAnim.set(static_cast<float>(xFixed) / 65536.0f);
    yAnim.set(static_cast<float>(yFixed) / 65536.0f);
  }
  const int delta = std::clamp(x - prevX, -10, 10);
  // A ring of the last eight sideways steps, each limited to 10 pixels, smooths the tilt and keeps
  // it within -1 to 1.
  tiltHistory[static_cast<std::size_t>(tiltIndex & 7)] = static_cast<float>(delta) / 10.0f;
  float sum = 0.0f;
  for (float t : tiltHistory) sum += t;
  tilt = sum / 8.0f;
  tiltIndex += 1;
}

void Submarine::hit() {
  if (lives > 0) {
    rise.arm(0, 0x10000, 19);
    explosionTimer = 50;
  } else {
    lives = -1;
    // With no spare life the timer starts below zero and counts away from it, so the zero that
    // begins the rise is not reached.
    explosionTimer = -1;
  }
  blinking = destroyed = respawning = true;
}

void Submarine::update(int now) {
  const float subX = static_cast<float>(xFixed) / 65536.0f;
  const float subY = static_cast<float>(yFixed) / 65536.0f;
  if (riseTimer == 0) {
    const auto n = static_cast<float>(indicators.size());
    for (std::size_t i = 0; i < indicators.size(); ++i) {
      WeaponIndicator& w = *indicators[i];
      const float angle = indicatorPhase + static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / n;
      // A damped spring pulls each icon towards its own slot on an ellipse of 50 by 30 pixels. The
      // slots are spaced evenly by index, so the others shift when one goes.
      w.vx = 0.95f * w.vx + 0.2f * (subX + 50.0f * std::cos(angle) - w.x);
      w.vy = 0.95f * w.vy + 0.2f * (subY + 30.0f * std::sin(angle) - w.y);
      w.x += w.vx;
      w.y += w.vy;
      w.xAnim.set(w.x);
      w.yAnim.set(w.y);
      w.age += 1;
      // Fades over the last 25 ticks, the span fire() sets: 10 ticks before expiry gives 0.4.
      w.alphaAnim.set(w.expiry == -1 ? 1.0f : static_cast<float>(w.expiry - now) / 25.0f);
    }
    indicatorPhase += 0.1f;
    std::erase_if(indicators, [&](const auto& w) { return w->expiry != -1 && now >= w->expiry; });
  }
  for (auto& r : rings) {
    // Fading takes ten ticks, which is over before growth by a twelfth per tick brings a ring from
    // 3 to the 8 at which it is removed.
    if (r->scale > 3.0f) r->alpha = std::max(0.0f, r->alpha - 0.1f);
    r->scale += r->scale / 12.0f;
    r->scaleAnim.set(r->scale);
    r->alphaAnim.set(r->alpha);
    r->age += 1;
  }
  std::erase_if(rings, [](const auto& r) { return r->scale > 8.0f; });

  if (respawning) {
    if (explosionTimer != 0) {
      explosionTimer -= 1;
      if (explosionTimer == 0) {
        // The life is spent on return, not on the hit. The opening appearance passes through here
        // too, so starting with 3 leaves 2 spare.
        lives -= 1;
        snap = true;
        blinking = true;
        invulnerable = 69;
        riseTimer = 19;
        destroyed = false;
      }
      return;
    }
    if (riseTimer > 0 && !demo) {
      riseTimer -= 1;
      prevX = x;
      prevY = y;
      rise.step();
      x = targetX;
      // The eased value runs from 0 to 65536, so the offset shrinks from 160 pixels below the
      // target to none. It takes 19 steps, the same count as riseTimer.
      y = targetY + ((160 * 65536 - rise.value() * 160) >> 16);
      move();
      return;
    }
    respawning = false;
    // Icons stand still during the rise, so they are gathered at the submarine without speed and
    // spread out again from there.
    for (auto& w : indicators) {
      w->vx = w->vy = 0.0f;
      w->x = subX;
      w->y = subY;
      w->xAnim.reset(subX);
      w->yAnim.reset(subY);
    }
    return;
  }
  // Counts on past 0 to -1, which serves as the resting value; the drawing stops flickering at 0
  // already.
  if (invulnerable == -1) blinking = false;
  else invulnerable -= 1;
  if (fireCooldown > 0) fireCooldown -= 1;
  if (!levelOver && fireCooldown == 0) fire(now);
  if (slowdownActive) {
    ringTimer -= 1;
    if (ringTimer < 1) {
      auto r = std::make_unique<SlowdownRing>();
      r->x = static_cast<float>(x);
      r->y = static_cast<float>(y);
      r->scaleAnim.reset(1.0f);
      r->alphaAnim.reset(1.0f);
      rings.push_back(std::move(r));
      ringTimer = 90;
    }
  }
}

void Submarine::fire(int now) {
  // The left button always uses the unlimited standard weapon and goes first. If both are latched,
  // the right press stays pending until the cooldown has run out.
  if (fireLeft) {
    fireCooldown = standard.cooldown;
    if (shots) shots->fire(x, y, standard.name);
    fireLeft = false;
    return;
  }
  if (!fireRight) return;
  // Matches a spent weapon (0) as well as the standard one (-1), so a newly collected weapon
  // replaces the standard at the next right shot, while one with shots left is used up first.
  if (current.count < 1) {
    current = standard;
    while (!weaponQueue.empty()) {
      current = weaponQueue.front();
      weaponQueue.pop_front();
      if (current.count != 0) break;
    }
    if (current.count == 0) current = standard;
  }
  if (current.count > 0) {
    current.count -= 1;
    if (current.count == 0) {
      // The icon is erased once it expires, so the pointer is dropped as soon as the expiry is
      // set. The slot itself stays current, because its name and cooldown are still needed for
      // this last shot.
      if (current.indicator) current.indicator->expiry = now + 25;
      current.indicator = nullptr;
    }
  }
  fireCooldown = current.cooldown;
  if (shots) shots->fire(x, y, current.name);
  fireRight = false;
}

void Submarine::onBonusCollected(const std::string& name, Bonus*) {
  for (const WeaponGrant& g : grants) {
    if (name != g.bonus) continue;
    auto w = std::make_unique<WeaponIndicator>();
    w->x = static_cast<float>(xFixed) / 65536.0f;
    w->y = static_cast<float>(yFixed) / 65536.0f;
    w->xAnim.reset(w->x);
    w->yAnim.reset(w->y);
    w->alphaAnim.reset(0.0f);
    if (art) {
      if (name == "heavy_torpedo") w->picture = art->cursorHeavy;
      else if (name == "shark_shot") w->picture = art->cursorShark;
      else w->picture = art->cursorSpike;
    }
    // The queue only borrows the icon, so its address is taken before ownership moves to
    // indicators. The object stays where it is when that vector grows.
    weaponQueue.push_back({g.shots, g.cooldown, g.weapon, w.get()});
    indicators.push_back(std::move(w));
    return;
  }
  if (name == "slowdown") slowdownActive = true;
}

void Submarine::onBonusExpired(const std::string& name) {
  if (name == "slowdown") slowdownActive = false;
}

void Submarine::render(SpriteDrawer& drawer, int tickNumber, float fraction) const {
  // While invulnerable the submarine is drawn on two ticks of every four. It stays hidden during
  // the explosion and until move() has placed it again.
  if (demo || (!snap && explosionTimer == 0 && (tickNumber % 4 > 1 || invulnerable < 1))) {
    Sprite s;
    // Frame 9 is level, and the tilt spans 0 to 18: a tilt of 0.5 gives frame 13.
    s.frame = 9 + static_cast<int>(9.0f * tilt);
    s.x = xAnim.at(fraction);
    s.y = yAnim.at(fraction);
    drawer.draw(picture, s);
  }
  if (!respawning && riseTimer <= 0) {
    for (const auto& w : indicators) {
      Sprite s;
      s.frame = w->age % 15;
      s.x = w->xAnim.at(fraction);
      s.y = w->yAnim.at(fraction);
      s.alpha = w->alphaAnim.at(fraction);
      drawer.draw(w->picture, s);
    }
  }
  const kestrune::FrameSet* ringPicture = art ? art->cursorSlowdown : nullptr;
  for (const auto& r : rings) {
    Sprite s;
    s.frame = r->age % 15;
    s.x = r->x;
    s.y = r->y;
    s.scaleX = s.scaleY = r->scaleAnim.at(fraction);
    s.alpha = r->alphaAnim.at(fraction);
    drawer.draw(ringPicture, s);
  }
}

}  // namespace brinzel
