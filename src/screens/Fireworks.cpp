/*
 * Simulates rockets that climb, fall back and burst into stars, and draws them. launch adds two
 * rockets, update moves each one along with its sparks and stars and removes those that are spent,
 * and render draws the positions update left, taken at renderFraction. Positions are worked out
 * from the time since launch rather than added up step by step, so the paths do not depend on how
 * often update runs.
 */
#include "screens/Fireworks.h"

#include <cmath>
#include <cstdlib>

#include "render/FrameSet.h"
#include "render/RenderFraction.h"
#include "screens/LevelArt.h"
#include "system/Clock.h"

namespace brinzel {
namespace {

constexpr float twoPi = 6.2831853f;
constexpr int starCount = 45;
constexpr int sparksPerPuff = 8;

// The C library's rand cut to the 15 bits the effect's ranges are made for.
float unit() { return static_cast<float>(std::rand() & 0x7FFF) / 32768.0f; }
int draw15() { return std::rand() & 0x7FFF; }

// Callers clear the particle's first flag only after its last shift, so all its values start with
// reset.
void shift(kestrune::IFloat& value, float v, bool first) {
  if (first) value.reset(v);
  else value.set(v);
}

struct Colour {
  float red, green, blue;
};
constexpr Colour colours[4] = {{0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {0.4f, 0.8f, 1.0f}};

}  // namespace

Fireworks::Fireworks(LevelArt* art, kestrune::MillisecondClock* clock) : art(art), clock(clock) {
  if (this->clock == nullptr) {
    ownClock = std::make_unique<kestrune::Clock>();
    this->clock = ownClock.get();
  }
}

Fireworks::~Fireworks() = default;

void Fireworks::launch() {
  addRocket();
  addRocket();
}

// The angle runs from 0.75 up to 1.35 radians, so rockets rise to the right: c = 16384 gives 0.5 *
// 0.6 + 0.75 = 1.05. They start at x 74 to 79.
void Fireworks::addRocket() {
  const int a = draw15();
  const int b = draw15();
  const int c = draw15();
  auto rocket = std::make_unique<Rocket>();
  rocket->burstHeight = unit() * burstSpread + burstBase;
  rocket->speed = static_cast<float>(b % launchSpeedSpread + launchSpeed);
  rocket->angle = static_cast<float>(c) / 32768.0f * 0.6f + 0.75f;
  rocket->x0 = static_cast<float>(a % 6 + 74);
  rocket->y0 = 86.0f;
  // The launch point stands in for "the previous position" so the first
  // update neither bursts nor draws a trail from the corner.
  rocket->previousX = rocket->x0;
  rocket->previousY = rocket->prevY = rocket->y0;
  rocket->start = clock->now();
  rocket->birth = static_cast<float>(clock->now() - rocket->start);
  rocket->first = true;
  flying.push_back(std::move(rocket));
}

void Fireworks::update() {
  for (auto it = flying.begin(); it != flying.end();) {
    Rocket& rocket = **it;
    updateRocket(rocket);
    // No sparks are cut short here: none are made after the burst, and they last 750 ms while a
    // star lasts at least 1100.
    if (rocket.burst && rocket.stars.empty()) it = flying.erase(it);
    else ++it;
  }
}

void Fireworks::updateRocket(Rocket& r) {
  const float ms = static_cast<float>(clock->now() - r.start);
  r.justBurst = false;
  const float s = (ms - r.birth) / 400.0f;
  const float u = r.speed * s;
  const float x = std::cos(r.angle) * u + r.x0;
  // y grows downwards: the speed term lifts the rocket and the squared term pulls it back, more
  // strongly as s grows.
  const float y = r.y0 - (u * std::sin(r.angle) - 17.0f * s * s);
  shift(r.x, x, r.first);
  shift(r.y, y, r.first);
  r.first = false;

  if (!r.burst) {
    // Bursts only on the way down, once y has grown since the last update and has reached
    // burstHeight; passing that height while climbing does nothing.
    if (y - r.prevY > 0.0f && y >= r.burstHeight) {
      const Colour colour = colours[draw15() % 4];
      for (int i = 0; i < starCount; ++i) {
        auto star = std::make_unique<Star>();
        // Held in units of 300 ms, like ss in the star loop: 1100 ms becomes about 3.67.
        star->life = (unit() * 200.0f + 1100.0f) / 300.0f;
        star->birth = ms;
        star->red = colour.red;
        star->green = colour.green;
        star->blue = colour.blue;
        star->x0 = x;
        star->y0 = y;
        star->speed = unit() * starSpeedSpread + starSpeed;
        // The step is a 44th of a full turn, so 45 stars go once round and the last falls on the
        // first one's direction. The random part, up to 0.3 radians, spans about two steps and
        // breaks up the ring.
        star->angle = static_cast<float>(i) * 0.14279966f + unit() * 0.3f;
        star->opacity.reset(1.0f);
        r.stars.push_back(std::move(star));
      }
      r.burst = r.justBurst = true;
    } else if (ms > r.nextSpark) {
      // At most one puff per 25 ms; a late update makes one puff and does not catch up.
      r.nextSpark = ms + 25.0f;
      const float dx = x - r.previousX;
      const float dy = y - r.previousY;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float theta = std::atan2(dy, dx);
      for (int i = 0; i < sparksPerPuff; ++i) {
        auto spark = std::make_unique<Spark>();
        // x and y take separate random fractions, so a spark starts anywhere in the box spanned by
        // the rocket's last move, not just on the line.
        spark->x0 = r.previousX + d * unit() * std::cos(theta);
        spark->y0 = r.previousY + d * unit() * std::sin(theta);
        spark->speed = unit() * 5.0f;
        spark->angle = unit() * twoPi;
        spark->cosine = std::cos(spark->angle);
        spark->sine = std::sin(spark->angle);
        spark->birth = ms;
        spark->death = ms + 750.0f;
        r.sparks.push_back(std::move(spark));
      }
    }
  }
  // Updated only now, because the puff above needs the position from the update before.
  r.previousX = x;
  r.previousY = r.prevY = y;

  // Runs after the puff and the burst, so new sparks and stars get their first position in the
  // same update, before render can read it.
  for (auto it = r.sparks.begin(); it != r.sparks.end();) {
    Spark& spark = **it;
    if (ms >= spark.death) {
      it = r.sparks.erase(it);
      continue;
    }
    const float ss = (ms - spark.birth) / 500.0f;
    const float su = spark.speed * ss;
    shift(spark.x, spark.cosine * su + spark.x0, spark.first);
    shift(spark.y, spark.y0 - (su * spark.sine - 3.0f * ss * ss), spark.first);
    spark.first = false;
    ++it;
  }

  for (auto it = r.stars.begin(); it != r.stars.end();) {
    Star& star = **it;
    const float ss = (ms - star.birth) / 300.0f;
    if (ss >= star.life) {
      it = r.stars.erase(it);
      continue;
    }
    const float su = star.speed * ss;
    shift(star.x, std::cos(star.angle) * su + star.x0, star.first);
    shift(star.y, star.y0 - (su * std::sin(star.angle) - 2.0f * ss * ss), star.first);
    const float remaining = star.life - ss;
    // True for the last 300 ms of a star's life.
    star.fading = remaining < 1.0f;
    shift(star.opacity, remaining < 0.5f ? remaining * 0.5f : 1.0f, star.first);
    star.first = false;
    ++it;
  }
}

void Fireworks::render() const {
  if (art == nullptr || art->fireworkParticle == nullptr) return;
  const kestrune::FrameSet* particle = art->fireworkParticle;
  render([particle](const kestrune::DrawParams& p) { particle->draw(p); });
}

// Sparks are drawn first, then stars, then the rocket itself until it bursts. Each drawing starts
// from cleared parameters, so tint and rotation do not carry over. Though const, this draws from
// the shared rand sequence, so the number of frames rendered affects later random choices.
void Fireworks::render(const Draw& draw) const {
  const float f = kestrune::renderFraction;
  kestrune::DrawParams p;
  for (const auto& rocket : flying) {
    for (const auto& spark : rocket->sparks) {
      p = {};
      p.frame = 1;
      p.scaleX = p.scaleY = 0.1f;
      p.x = std::trunc(spark->x.at(f));
      p.y = std::trunc(spark->y.at(f));
      draw(p);
    }
    for (const auto& star : rocket->stars) {
      p = {};
      p.frame = 1;
      p.scaleX = p.scaleY = 0.667f;
      p.red = star->red;
      p.green = star->green;
      p.blue = star->blue;
      p.alpha = star->opacity.at(f) * 0.25f;
      p.rotation = unit() * twoPi;
      p.x = star->x.at(f);
      p.y = star->y.at(f);
      draw(p);
      // Fading stars lose their core now and then: they twinkle out.
      if (star->fading && unit() < 0.4f) continue;
      // Reuses the star's position and rotation to lay a small white core over the tinted glow.
      p.red = p.green = p.blue = 1.0f;
      p.alpha = 0.75f;
      p.scaleX = p.scaleY = 0.25f;
      draw(p);
    }
    if (!rocket->burst) {
      p = {};
      p.frame = 0;
      p.scaleX = p.scaleY = 0.5f;
      p.x = std::trunc(rocket->x.at(f));
      p.y = std::trunc(rocket->y.at(f));
      draw(p);
    }
  }
}

}  // namespace brinzel
