/*
 * Times ticks and renders with one stopwatch each, while a third measures the seconds for the
 * frame rate. Each started call must precede its ended call, which records the latest time and
 * adds it to a running sum; a full window turns the sum into an average and starts again from
 * zero.
 */
#include "shell/Performance.h"

#include <cstdio>

namespace kestrune {

Performance::Performance(ClockSource& source) : source(source) {
  restart(second);
  restart(tickWatch);
  restart(renderWatch);
}

void Performance::restart(Stopwatch& watch) {
  // A failed or non-positive frequency falls back to 1000, which also keeps the later division
  // away from zero.
  if (!source.performanceFrequency(watch.frequency) || watch.frequency <= 0) watch.frequency = 1000;
  source.performanceCounter(watch.counter);
  watch.counterD = static_cast<double>(watch.counter);
  watch.frequencyD = static_cast<double>(watch.frequency);
}

double Performance::millisecondsOf(const Stopwatch& watch) {
  std::int64_t now = watch.counter;
  source.performanceCounter(now);
  return (static_cast<double>(now) - watch.counterD) / watch.frequencyD * 1000.0;
}

void Performance::tickStarted() { restart(tickWatch); }

void Performance::tickEnded() {
  lastTick = millisecondsOf(tickWatch);
  ++ticksInWindow;
  tickSumMs += lastTick;
  if (ticksInWindow == tickWindow) {
    averageTick = tickSumMs / tickWindow;
    ticksInWindow = 0;
    tickSumMs = 0.0;
  }
}

void Performance::renderStarted() { restart(renderWatch); }

void Performance::renderEnded() {
  lastRender = millisecondsOf(renderWatch);
  ++framesThisSecond;

  const double t = millisecondsOf(second) + carryMs;
  if (t >= 1000.0) {
    restart(second);
    framesInWindow += framesThisSecond;
    ++secondsInWindow;
    currentFps = framesThisSecond;
    // The overshoot counts towards the next second: closing at 1016 ms carries 16, so the next one
    // closes after 984 measured ms.
    carryMs = t - 1000.0;
    if (secondsInWindow == fpsWindow) {
      averageFrames = static_cast<double>(framesInWindow) / fpsWindow;
      secondsInWindow = 0;
      framesInWindow = 0;
    }
    framesThisSecond = 0;
  }

  renderSumMs += lastRender;
  ++rendersInWindow;
  if (rendersInWindow == renderWindow) {
    averageRender = renderSumMs / renderWindow;
    rendersInWindow = 0;
    renderSumMs = 0.0;
  }
}

std::string Performance::summary() const {
  char buffer[256];
  // The average rate is cut to a whole number, so 59.8 prints as 59.
  std::snprintf(buffer, sizeof buffer, "fps: %d (%d), tick: %.2f (%.2f), render: %.2f (%.2f)", currentFps,
                static_cast<int>(averageFrames), lastTick, averageTick, lastRender, averageRender);
  return buffer;
}

}  // namespace kestrune
