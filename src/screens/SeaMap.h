#pragma once

#include <array>
#include <memory>
#include <vector>

#include "common/IFloat.h"
#include "render/EaseOutQuadInterpolator.h"

namespace kestrune {
class ParticleSystem;
}

namespace brinzel {

class LevelArt;

// The surface map of the intermission: five islands, the route to the next
// one drawn mark by mark, and the scenery's fish, volcano and smoke. It
// slides in from the right over 45 ticks, then grows the route over 50.
class SeaMap {
public:
  static constexpr int markSlots = 48;
  static constexpr int slideDistance = 340;

  struct Place {
    int x;
    int y;
  };
  // Island of each level (index level - 1), in map coordinates.
  static const std::array<Place, 5> places;

  // A stored route mark: pops in large and transparent and settles.
  struct Mark {
    int x = 0;
    int y = 0;
    float angle = 0.0f;
    float scale = 3.0f;
    float opacity = 0.0f;
    kestrune::IFloat drawnScale;
    kestrune::IFloat drawnOpacity;
  };
  // One mark of the route between two islands.
  struct RouteMark {
    int x;
    int y;
    float angle;
    float phase;
  };
  // Marks from the island of level `from` to that of `from` + 1 (1 to 4)
  // with progress 0 to 1.
  static std::vector<RouteMark> routeMarks(int from, float progress);
  // Where the cross goes at the end of the route, given the last mark's phase.
  static Place crossPlace(int from, float lastPhase);

  // level: the level about to be played (2 to 5 between levels).
  SeaMap(int level, kestrune::ParticleSystem* particles, LevelArt* art);
  ~SeaMap();
  SeaMap(const SeaMap&) = delete;
  SeaMap& operator=(const SeaMap&) = delete;

  void update(bool ambient);
  // Also creates the growing route's marks as its progress reaches them.
  void render(float fraction);

  bool slideInDone() const { return slide.isDone(); }
  float routeProgress() const;
  void setOffsets(int x, int y);
  int storedMarks() const;

  std::array<std::unique_ptr<Mark>, markSlots> marks;
  kestrune::ParticleSystem* particles;
  float fade = 0.0f;
  int level;
  int nextFish;
  int eruption = -1;  // -1 idle, else 0 to 9
  int nextEruption = 75;
  int offsetX = slideDistance;
  int offsetY = 0;
  bool ambient = true;
  float drawX = 0.0f;
  float drawY = 0.0f;
  kestrune::IFloat drawnOffsetX;
  kestrune::IFloat drawnOffsetY;
  int frame = 0;
  float frameClock = 0.0f;
  int routeEnd = -1;
  LevelArt* art;
  kestrune::EaseOutQuadInterpolator slide;
  int tick = 0;

private:
  void emit(const char* name, int x, int y, int lifetime);
  void growRoute(float progress);
  void drawIslands() const;
  void drawRoute(int from, float progress) const;
  void drawStoredMarks(float fraction, bool complete) const;
};

}  // namespace brinzel
