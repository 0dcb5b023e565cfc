#pragma once

namespace kestrune {

class MillisecondClock;

// When the next frame is due. Where the display's swap waits for the
// refresh, the swap paces the frames and nothing is added here; elsewhere
// (an offscreen buffer, a display that does not wait) frames are held to a
// cap, the loop sleeping until the next one is due. Frames fall on a fixed
// schedule, so oversleeping by a little does not slow the rate. A frame the
// window already showed means nothing moves between ticks: the next one
// waits for the next tick.
class FramePacer {
public:
  // maxFps 0: no cap. gameMsPerRealMs: how much faster than real time the
  // clock runs (the cap counts frames per real second).
  FramePacer(MillisecondClock& clock, int maxFps, double gameMsPerRealMs = 1.0);

  // Milliseconds of the clock until the next frame is due; 0: draw now.
  double msUntilFrame(double msUntilNextTick);
  // A frame is being drawn now.
  void frameStarted();
  // repeated: the window showed that frame already.
  void frameShown(bool repeated) { still = repeated; }
  // Something outside the ticks changed what the window shows.
  void frameWanted() { still = false; }
  void setSwapPaces(bool paces) { swapWaits = paces; }
  bool swapPaces() const { return swapWaits; }

private:
  MillisecondClock& clock;
  double period = 0.0;  // clock ms between frames; 0: no cap
  // Where the swap paces: no more than this often all the same, in case it
  // stops waiting (a hidden window on some drivers) and the loop would spin.
  double swapFloor = 0.0;
  double nextDue = -1.0;
  double lastStart = 0.0;
  bool swapWaits = false;
  bool still = false;
};

}  // namespace kestrune
