#include "shell/SwapProbe.h"

#include <algorithm>

namespace kestrune {
namespace {

constexpr int queuedFrames = 2;
// A swap that returns sooner than this has not waited for any display.
constexpr double shortestRefreshMs = 3.0;

}  // namespace

SwapProbe::SwapProbe(int refreshHz)
    : refreshMs(refreshHz >= 24 && refreshHz <= 500 ? 1000.0 / refreshHz : 1000.0 / 60.0) {}

void SwapProbe::presented(double realMs) {
  if (!done()) times.push_back(realMs);
}

bool SwapProbe::swapWaits() const {
  if (!done()) return false;
  std::vector<double> gaps;
  for (std::size_t i = queuedFrames + 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  const double median = gaps[gaps.size() / 2];
  // Frames of nothing but a clear cost far less than a refresh: gaps near
  // one refresh mean the swap waited.
  return median >= std::max(shortestRefreshMs, 0.6 * refreshMs);
}

}  // namespace kestrune
