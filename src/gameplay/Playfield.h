#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gameplay/BonusListener.h"
#include "gameplay/GameTally.h"
#include "gameplay/LevelObjects.h"
#include "gameplay/LevelTable.h"

namespace kestrune {
class EaseOutQuadInterpolator16;
class Random;
}  // namespace kestrune

namespace brinzel {

class BonusManager;
class BubbleField;
class EelManager;
class ShotManager;
class Submarine;

// One level's rules: owns the level's objects (field, eels, shots, bonuses,
// submarine; LevelObjects wires them), spawns the eels in waves, runs the
// clock, keeps score and decides how the level ends. Needs no device, pack or
// sound system: the in-game screen draws it, the replayer only ticks it.
class Playfield : public BonusListener {
public:
  static constexpr int columns = 23;
  static constexpr int rows = 19;
  static constexpr int spawnStart = 90;  // the first wave comes in the tick after this
  // The clock stands still while the first level's cover fades and while a
  // later level's dive runs.
  static constexpr int coverTicks = 50;
  static constexpr int diveTicks = 90;
  // A won level ends when its outro is over: 45 ticks of pause, 66 of rise.
  static constexpr int outroTicks = 111;
  static constexpr int lowTimeWarning = 300;
  static constexpr int slowdownTicks = 150;
  static constexpr int pointerTop = 496;
  static constexpr int pointerBottom = 544;

  enum class Outcome { Playing, NextLevel, GameOver };

  // What the level draws and sounds through; any of them may be null.
  using Outlets = LevelObjects::Outlets;

  // Starts the level after tally.level. levels and tally must outlive it.
  Playfield(GameTally& tally, const LevelTable& levels, int levelCount, const Outlets& outlets);
  ~Playfield() override;
  Playfield(const Playfield&) = delete;
  Playfield& operator=(const Playfield&) = delete;

  // The submarine steers to y only inside the bottom band.
  static int clampPointerY(int y);

  // One tick of play: the raw pointer and the buttons held. Does nothing once
  // the level has finished.
  Outcome tick(int pointerX, int pointerY, bool left, bool right);

  void onBonusCollected(const std::string& name, Bonus* bonus) override;
  void onBonusExpired(const std::string&) override {}

  EelManager* eels() const { return objects->eels(); }
  BonusManager* bonuses() const { return objects->bonuses(); }
  BubbleField* field() const { return objects->field(); }
  ShotManager* shots() const { return objects->shots(); }
  Submarine* submarine() const { return objects->submarine(); }
  const GameTally& tally() const { return progress; }
  const LevelSpec& levelRow() const;
  int ticks() const { return tickCount; }
  int currentScore() const { return score; }
  int spawnedEels() const { return eelsSpawned; }
  int stepInterval() const { return stepNow; }
  int levelMultiplier() const { return multiplier; }
  bool firstLevel() const { return first; }
  int endAt() const { return endTick; }
  int endDelayTicks() const { return endDelay; }
  int outroStart() const { return wonAt; }
  bool isLevelOver() const { return levelOver; }
  bool isLost() const { return lost; }
  bool isTimeUp() const { return timeUp; }
  bool isWon() const { return wonAt != -1; }
  bool isFinished() const { return finished; }
  bool clockRunning() const;
  // The display shows the score and lives as they stood before this tick's
  // catches and collisions; they show on the next tick.
  int shownScore() const { return scoreShown; }
  int shownLives() const { return livesShown; }

private:
  std::uint32_t nextSeed();
  // The level table's row for this level, with the three seeds drawn in order.
  LevelObjects::Layout layout();
  void spawnWaves();
  void stepTheRamp();
  void endLevel();

  GameTally& progress;
  const LevelTable& levels;
  int levelCount;
  Outlets outlets;
  std::unique_ptr<kestrune::Random> random;
  std::unique_ptr<LevelObjects> objects;
  std::unique_ptr<kestrune::EaseOutQuadInterpolator16> stepRamp;
  bool first = false;
  bool firstWavePending = true;
  bool lowTimeWarned = false;
  bool levelOver = false;
  bool lost = false;
  bool timeUp = false;
  bool finished = false;
  int multiplier = 0x10000;
  int stepBase = 0;
  int stepNow = 0;
  int eelsSpawned = 0;
  int tickCount = 0;
  int score = 0;
  int scoreShown = 0;
  int livesShown = 0;
  int endTick = -1;
  int endDelay = 0;
  int wonAt = -1;
};

}  // namespace brinzel
