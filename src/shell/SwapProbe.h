#pragma once

#include <vector>

namespace kestrune {

// Tells from a few frames presented back to back whether the display's swap
// waits for its refresh. The driver may accept a swap interval and still not
// wait (a virtual X server, an offscreen buffer), so the swaps are timed.
// Drivers queue a frame or two before a swap blocks; the first gaps do not
// count.
class SwapProbe {
public:
  static constexpr int frames = 6;

  // refreshHz: what the display reports; 0 when it does not say.
  explicit SwapProbe(int refreshHz);
  // Real milliseconds at which a probe frame's present returned.
  void presented(double realMs);
  bool done() const { return static_cast<int>(times.size()) >= frames; }
  // Whether the swaps came one refresh apart (meaningful once done).
  bool swapWaits() const;

private:
  double refreshMs;
  std::vector<double> times;
};

}  // namespace kestrune
