#pragma once

#include <string>

namespace brinzel {

class LevelArt;
struct GameProgress;

// The results panel: waits until showTick, fades in (20 ticks), counts down
// (countdownLength ticks), fades out (20 ticks) and is then done. Owners may
// bring it up early (started, showTick = tick) or skip the countdown
// (skip and fadingOut, only while countingDown and not yet fadingOut).
class Scoreboard {
public:
  Scoreboard(GameProgress* progress, LevelArt* art, int countdownLength = 150);
  virtual ~Scoreboard() = default;

  void update();
  void render(float fraction) const;

  // Brings the panel up now (before it has started by itself).
  void showNow();
  // Ends the countdown now; true when the request was taken.
  bool requestSkip();

  float opacity(float fraction) const;
  std::string titleText() const;
  static std::string bonusText(int defenseBonus);
  // -1 while no countdown runs.
  int secondsLeft() const;
  std::string countdownText() const;

  int countdownLength;
  int showTick = 150;
  int countdownEnd = -2;
  int fadeInEnd = -1;
  int fadeOutEnd = -1;
  int tick = 0;
  bool fadingOut = false;
  bool started = false;
  bool countingDown = false;
  bool done = false;
  bool skip = false;
  LevelArt* art;
  GameProgress* progress;
};

}  // namespace brinzel
