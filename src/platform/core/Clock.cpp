/*
 * Turns the monotonic clock into scaled time under one process-wide scale. The scale comes from
 * KESTRUNE_TIME_SCALE when the clock is first used, and setTimeScale can change it later. Readers
 * and the setter share one mutex, so a reading never mixes an old base with a new scale.
 */
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "kestrune/platform/Api.h"

namespace platform {

namespace {

std::int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double scaleFromEnvironment() {
  const char* text = std::getenv("KESTRUNE_TIME_SCALE");
  if (text == nullptr || *text == 0) return 1.0;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  // Written as !(value > 0.0) so that NaN is refused too; trailing characters, as in "2x", also
  // fall back to 1.
  if (end == text || *end != 0 || !(value > 0.0) || value > 1e6) {
    std::fprintf(stderr, "KESTRUNE_TIME_SCALE=%s ignored: want a positive number\n", text);
    return 1.0;
  }
  return value;
}

// Scaled time = base + (real - realBase) * scale; changing the scale moves
// the bases, so scaled time never jumps.
struct ScaledClock {
  std::mutex mutex;
  double scale = scaleFromEnvironment();
  std::int64_t realBase = monotonicNs();
  double scaledBase = 0.0;

  std::int64_t nowLocked() const {
    return static_cast<std::int64_t>(scaledBase + static_cast<double>(monotonicNs() - realBase) * scale);
  }
};

ScaledClock& clock() {
  static ScaledClock* c = new ScaledClock;
  return *c;
}

std::int64_t scaledNs() {
  std::lock_guard lock(clock().mutex);
  return clock().nowLocked();
}

}  // namespace

double timeScale() {
  std::lock_guard lock(clock().mutex);
  return clock().scale;
}

void setTimeScale(double scale) {
  if (!(scale > 0.0)) return;
  auto& c = clock();
  std::lock_guard lock(c.mutex);
  // After 10 s at scale 1, a switch to 2 sets scaledBase to 10 s; 3 real seconds later the clock
  // reads 16 s.
  std::int64_t real = monotonicNs();
  c.scaledBase = c.scaledBase + static_cast<double>(real - c.realBase) * c.scale;
  c.realBase = real;
  c.scale = scale;
}

// Wraps to 0 after 2^32 scaled milliseconds, about 49.7 days at scale 1.
std::uint32_t tickCount() { return static_cast<std::uint32_t>(scaledNs() / 1000000); }

bool performanceCounter(std::int64_t& counter) {
  counter = scaledNs();
  return true;
}

bool performanceFrequency(std::int64_t& frequency) {
  frequency = 1000000000;
  return true;
}

void sleepMs(int ms) {
  if (ms <= 0) {
    std::this_thread::yield();
    return;
  }
  // At scale 4, 100 ms lasts 25 real ms; a scale change during the sleep does not alter it.
  double realMs = ms / timeScale();
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(realMs * 1000.0)));
}

}  // namespace platform
