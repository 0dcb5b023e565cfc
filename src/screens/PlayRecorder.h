#pragma once

#include <sstream>
#include <string>

namespace kestrune {
class IGame;
}

namespace brinzel {

// Records the player's input and points tick by tick and sends them to the
// host in "playData" batches of 20 samples. Also builds the other report
// texts the screens send as "playData".
class PlayRecorder {
public:
  static constexpr int batchSize = 20;
  static constexpr const char* eventName = "playData";

  explicit PlayRecorder(kestrune::IGame* app);

  // One tick: raw pointer x, clamped pointer y, held buttons, points gained.
  // Ignored once closed.
  void addSample(int x, int y, bool left, bool right, int points);
  // Sends the current batch, if it holds any sample.
  void flush();
  // Final flush; every later sample is ignored.
  void close();
  bool isClosed() const { return closed; }
  int pending() const { return count; }

  // "1979,<tick>,<level>,0=<score>": the player quit during a level.
  static std::string quitText(int tickCount, int level, int score);
  // "1984,<1 if sound is on, else 0>,0=0": the results panel is done.
  static std::string gameEndText(bool soundOn);
  // "1,1.16,<milliseconds>,0=0": the shared resources are prepared.
  static std::string preparationText(int milliseconds);

private:
  int lastX = 0;
  int lastY = 0;
  std::ostringstream batch;
  int count = 0;
  bool closed = false;
  kestrune::IGame* app;
};

}  // namespace brinzel
