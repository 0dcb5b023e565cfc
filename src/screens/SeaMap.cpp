/*
 * Animates the map of five islands and the dotted route that leads to the level about to start.
 * update() advances the clock, the opening slide, the ambient particles and the marks already
 * placed; when the slide ends it sets routeEnd, from which the route's progress follows. render()
 * is not a pure draw: it adds the marks that progress has reached, and later updates fade them in.
 * Route geometry is computed in map coordinates, and the slide offset is added only when drawing.
 */
#include "screens/SeaMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <memory>

#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/ParticleSystem.h"
#include "render/RenderFraction.h"
#include "render/SimpleParticle.h"
#include "screens/LevelArt.h"

namespace brinzel {

const std::array<SeaMap::Place, 5> SeaMap::places = {{{458, 391}, {601, 480}, {697, 355}, {500, 306}, {580, 390}}};

namespace {

constexpr int slideTicks = 45;
constexpr int routeTicks = 50;
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// The wavy line between two islands.
struct Leg {
  float ax, ay;
  float length;  // distance minus 12
  float theta;
  float amplitude;
  float waves;

  // from is a level number from 1 to 4, and the leg runs to the next level's place. Callers must
  // check the range, since it indexes the table directly.
  explicit Leg(int from) {
    const SeaMap::Place a = SeaMap::places[static_cast<std::size_t>(from - 1)];
    const SeaMap::Place b = SeaMap::places[static_cast<std::size_t>(from)];
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    ax = static_cast<float>(a.x);
    ay = static_cast<float>(a.y);
    // From (500, 306) to (580, 390) the distance is 116, so length is 104 and the leg gets
    // amplitude 10 and two waves.
    length = std::sqrt(dx * dx + dy * dy) - 12.0f;
    theta = std::atan2(dy, dx);
    const bool shortLeg = length < 80.0f;
    amplitude = shortLeg ? 5.0f : 10.0f;
    waves = shortLeg ? 1.0f : 2.0f;
  }
  // Zero at s = 12 and a whole number of turns at s = length, so the wave crosses the straight
  // line at both ends.
  float phase(float s) const { return (s - 12.0f) / (length - 12.0f) * waves * twoPi; }
  // The point at distance s along the line, moved sideways by `side`.
  void at(float s, float side, float& x, float& y) const {
    // The side offset is at right angles to the leg: for a leg along +x, a positive side moves the
    // point towards smaller y.
    x = ax + s * std::cos(theta) + side * std::sin(theta);
    y = ay + s * std::sin(theta) - side * std::cos(theta);
  }
  void wave(float s, float& x, float& y) const { at(s, amplitude * std::sin(phase(s)), x, y); }
};

void drawFrame(const kestrune::FrameSet* frames, int frame, float x, float y, float rotation = 0.0f, float scale = 1.0f,
               float alpha = 1.0f) {
  if (frames == nullptr || alpha <= 0.0f) return;
  kestrune::DrawParams p;
  p.frame = frame;
  p.x = x;
  p.y = y;
  p.rotation = rotation;
  p.scaleX = p.scaleY = scale;
  p.alpha = std::min(1.0f, alpha);
  frames->draw(p);
}

int frameCountOf(const kestrune::FrameSet* frames) {
  // At least 1 even for a missing or empty set, because callers use it as a divisor.
  return frames != nullptr && frames->frameCount() > 0 ? frames->frameCount() : 1;
}

}  // namespace

std::vector<SeaMap::RouteMark> SeaMap::routeMarks(int from, float progress) {
  std::vector<RouteMark> out;
  if (from < 1 || from > 4) return out;
  const Leg leg(from);
  // With length 104 the strokes stay below s = 92: full progress gives six, at 24 to 84, and half
  // progress gives two, at 24 and 36. Progress changes only how many there are, never where they
  // are, so an index keeps its point as the route grows.
  const float end = (leg.length - 12.0f) * progress;
  for (int s = 24; static_cast<float>(s) < end; s += 12) {
    const float fs = static_cast<float>(s);
    float x, y, x0, y0, x1, y1;
    leg.wave(fs, x, y);
    leg.wave(fs - 6.0f, x0, y0);
    leg.wave(fs + 6.0f, x1, y1);
    // The direction comes from the points 6 before and after on the wave. The quarter turn makes a
    // stroke heading along +y unrotated.
    const float angle = std::atan2(y1 - y0, x1 - x0) - std::numbers::pi_v<float> / 2.0f;
    out.push_back({static_cast<int>(x), static_cast<int>(y), angle, leg.phase(fs)});
  }
  return out;
}

SeaMap::Place SeaMap::crossPlace(int from, float lastPhase) {
  const Leg leg(from);
  float x, y;
  // Sits one step past the strokes' limit, at the full length of the leg, and keeps the sideways
  // shift of the last stroke's phase.
  leg.at(leg.length, 10.0f * std::sin(lastPhase), x, y);
  return {static_cast<int>(x), static_cast<int>(y)};
}

SeaMap::SeaMap(int level, kestrune::ParticleSystem* particles, LevelArt* art)
    : particles(particles), level(level), nextFish(std::rand() % 176 + 25), art(art), slide(1.0, 0.0, slideTicks) {
  drawnOffsetX.reset(static_cast<float>(offsetX));
  drawnOffsetY.reset(static_cast<float>(offsetY));
}

SeaMap::~SeaMap() = default;

void SeaMap::setOffsets(int x, int y) {
  offsetX = x;
  offsetY = y;
  drawnOffsetX.set(static_cast<float>(x));
  drawnOffsetY.set(static_cast<float>(y));
}

void SeaMap::emit(const char* name, int x, int y, int lifetime) {
  if (particles == nullptr) return;
  particles->addParticle(std::make_unique<kestrune::SimpleParticle>(static_cast<float>(x), static_cast<float>(y),
                                                                    lifetime, particles->picture(name)),
                         kestrune::ParticleSystem::Front);
}

void SeaMap::update(bool ambientNow) {
  for (auto& mark : marks) {
    if (!mark) continue;
    mark->opacity = std::min(1.0f, mark->opacity + 0.2f);
    mark->scale = std::max(1.0f, mark->scale - 0.15f);
    mark->drawnScale.set(mark->scale);
    mark->drawnOpacity.set(mark->opacity);
  }
  fade = std::min(1.0f, fade + 0.06f);
  // Three updates add 1.0002, just over 1, so truncation moves the frame on about every third
  // tick.
  frameClock += 0.3334f;
  frame = static_cast<int>(frameClock);

  if (!slide.isDone()) {
    // The route starts only when the slide reports its end, and then takes 50 ticks.
    if (slide.step()) routeEnd = tick + routeTicks;
    setOffsets(static_cast<int>(slide.value() * slideDistance), 0);
  }
  if (tick == nextFish) {
    if (ambientNow) emit("fish", offsetX + std::rand() % 401 + 200, offsetY + 310, 50);
    // Moves on even when nothing was emitted, so the check for equality can match again later.
    nextFish += 200;
  }
  if (tick == nextEruption) {
    eruption = 0;
    nextEruption += 200;
  }
  if (eruption != -1 && tick % 3 == 0) {
    eruption += 1;
    // The eruption advances every third tick through frame 9; the step after that releases the
    // particle and returns it to rest.
    if (eruption > 9) {
      if (ambientNow) emit("volcano", offsetX + 587, offsetY + 342, 70);
      eruption = -1;
    }
  }
  if (ambientNow && tick % 40 == 0) {
    emit("smoke", offsetX + 452, offsetY + 359, 40);
    emit("smoke", offsetX + 466, offsetY + 365, 30);
  }
  ambient = ambientNow;
  // Particles keep ageing while ambient is off, though render() does not draw them then.
  if (particles) particles->update(tick);
  tick += 1;
}

float SeaMap::routeProgress() const {
  if (routeEnd == -1) return 0.0f;
  // With 25 ticks left this is 0.5; after routeEnd the clamp holds it at 1.
  return 1.0f - static_cast<float>(std::max(0, routeEnd - tick)) / routeTicks;
}

int SeaMap::storedMarks() const {
  int n = 0;
  while (n < markSlots && marks[static_cast<std::size_t>(n)]) ++n;
  return n;
}

void SeaMap::growRoute(float progress) {
  // The route shown growing is the one into this level, so level 1 has none.
  const int from = level - 1;
  if (from < 1 || from > 4) return;
  const std::vector<RouteMark> route = routeMarks(from, progress);
  for (std::size_t n = 0; n < route.size() && n < marks.size(); ++n) {
    // Marks already placed are kept, or their fade and shrink would start over on each frame.
    if (marks[n]) continue;
    auto mark = std::make_unique<Mark>();
    mark->x = route[n].x;
    mark->y = route[n].y;
    mark->angle = route[n].angle;
    // Gives the drawn values their start before the mark is first drawn, as update() has not
    // touched it yet.
    mark->drawnScale.reset(mark->scale);
    mark->drawnOpacity.reset(mark->opacity);
    marks[n] = std::move(mark);
  }
  // The cross takes the slot right after the last stroke, once only, and is left out if the array
  // has no room.
  if (progress >= 1.0f && !route.empty() && route.size() < marks.size() && !marks[route.size()]) {
    const Place cross = crossPlace(from, route.back().phase);
    auto mark = std::make_unique<Mark>();
    mark->x = cross.x;
    mark->y = cross.y;
    mark->drawnScale.reset(mark->scale);
    mark->drawnOpacity.reset(mark->opacity);
    marks[route.size()] = std::move(mark);
  }
}

void SeaMap::render(float fraction) {
  drawX = drawnOffsetX.at(fraction);
  drawY = drawnOffsetY.at(fraction);
  drawIslands();
  const float progress = routeProgress();
  // Earlier routes are drawn complete: for level 4 these are routes 1 and 2, while route 3 grows
  // from stored marks.
  for (int from = 1; from < level - 1 && from <= 4; ++from) drawRoute(from, 1.0f);
  // Must come before the marks are drawn: at full progress drawStoredMarks() takes the last mark
  // for the cross, which is added here.
  growRoute(progress);
  drawStoredMarks(fraction, progress >= 1.0f);
  if (ambient && particles) {
    particles->drawBack(tick, fraction);
    particles->drawFront(tick, fraction);
  }
}

void SeaMap::drawIslands() const {
  if (art == nullptr) return;
  const auto& islands = art->islands;  // factory, temple, tropical, volcano, wreck
  const auto place = [this](int level) {
    const Place p = places[static_cast<std::size_t>(level - 1)];
    return std::pair{static_cast<float>(p.x) + drawX, static_cast<float>(p.y) + drawY};
  };
  // Islands are placed by level number, which differs from their order in the art array. The added
  // frame offsets put their animations out of step.
  auto [fx, fy] = place(1);
  drawFrame(islands[0], frame % frameCountOf(islands[0]), fx, fy);
  auto [tx, ty] = place(3);
  drawFrame(islands[1], (frame + 2) % frameCountOf(islands[1]), tx, ty);
  auto [wx, wy] = place(4);
  drawFrame(islands[4], (frame + 6) % frameCountOf(islands[2]), wx, wy);
  auto [vx, vy] = place(5);
  // Frame 9 is the resting picture between eruptions.
  drawFrame(islands[3], eruption != -1 ? eruption : 9, vx, vy);
  auto [px, py] = place(2);
  drawFrame(islands[2], (frame + 9) % frameCountOf(islands[2]), px, py);
}

void SeaMap::drawRoute(int from, float progress) const {
  if (art == nullptr) return;
  for (const RouteMark& m : routeMarks(from, progress))
    drawFrame(art->mapStroke, 0, static_cast<float>(m.x) + drawX, static_cast<float>(m.y) + drawY, m.angle);
}

void SeaMap::drawStoredMarks(float fraction, bool complete) const {
  if (art == nullptr) return;
  const int count = storedMarks();
  for (int n = 0; n < count; ++n) {
    const Mark& m = *marks[static_cast<std::size_t>(n)];
    // Only the last mark of a complete route is the cross, and it is drawn upright.
    const bool cross = complete && n == count - 1;
    drawFrame(cross ? art->mapCross : art->mapStroke, 0, static_cast<float>(m.x) + drawX,
              static_cast<float>(m.y) + drawY, cross ? 0.0f : m.angle, m.drawnScale.at(fraction),
              m.drawnOpacity.at(fraction));
  }
}

}  // namespace brinzel
