/*
 * Holds the last and average durations of ticks and renders, together with the frame rate, for a
 * caller that brackets its work with the started and ended calls. Ticks, renders and the
 * frame-rate second have a stopwatch each, so a render measured between two ticks needs no state
 * of theirs. The getters return stored figures and do not read the clock.
 */
#pragma once

#include <cstdint>
#include <string>

#include "system/ClockSource.h"

namespace kestrune {

// Tick and frame timings, averaged over windows of 5 s, 50 ticks and
// 200 frames, for one diagnostic line.
class Performance {
public:
  explicit Performance(ClockSource& source = ClockSource::system());
  virtual ~Performance() = default;

  void tickStarted();
  void tickEnded();
  void renderStarted();
  void renderEnded();
  std::string summary() const;

  int fps() const { return currentFps; }
  double averageFps() const { return averageFrames; }
  double lastTickMs() const { return lastTick; }
  double averageTickMs() const { return averageTick; }
  double lastRenderMs() const { return lastRender; }
  double averageRenderMs() const { return averageRender; }

private:
  struct Stopwatch {
    std::int64_t frequency = 0;
    std::int64_t counter = 0;
    double counterD = 0.0;
    double frequencyD = 0.0;
  };
  void restart(Stopwatch& watch);
  double millisecondsOf(const Stopwatch& watch);

  // Held by reference and not owned, so a source passed to the constructor must outlive this
  // object.
  ClockSource& source;
  Stopwatch second;
  Stopwatch tickWatch;
  Stopwatch renderWatch;
  double carryMs = 0.0;
  int currentFps = 0;
  int framesThisSecond = 0;
  int secondsInWindow = 0;
  int framesInWindow = 0;
  double averageFrames = 0.0;
  int ticksInWindow = 0;
  double tickSumMs = 0.0;
  double lastTick = 0.0;
  double averageTick = 0.0;
  double renderSumMs = 0.0;
  double lastRender = 0.0;
  double averageRender = 0.0;
  int rendersInWindow = 0;
  int fpsWindow = 5;
  int tickWindow = 50;
  int renderWindow = 200;
};

}  // namespace kestrune
