/*
 * Runs one level on a carried tally. The constructor advances the tally to the next level and
 * builds the level's objects from a seeded random source, registering itself as the first bonus
 * listener. After that, tick() does everything in a fixed order: waves and pace, movement, hits,
 * scoring, bonuses, the ending, then the clock. Collected bonuses come back through
 * onBonusCollected() and change the same score and time that tick() works with.
 */
#include "gameplay/Playfield.h"

#include <algorithm>

#include "common/Random.h"
#include "gameplay/Bonus.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/EffectSink.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SoundPlayer.h"
#include "gameplay/Submarine.h"
#include "common/EaseOutQuadInterpolator16.h"

namespace brinzel {

Playfield::Playfield(GameTally& tally, const LevelTable& levels, int levelCount, const Outlets& outlets)
    : progress(tally), levels(levels), levelCount(levelCount), outlets(outlets) {
  // Must be read before the increment below; it later selects the clock's start delay.
  first = progress.level == 0;
  progress.level += 1;
  progress.bestChain = progress.defenseBonus = 0;
  score = scoreShown = progress.score;
  livesShown = progress.lives;
  // 16.16 fixed point, one tenth more per level: level 1 gives 0x10000 (1.0), level 5 about 1.4.
  multiplier = 0x199A * progress.level + 0xE666;

  stepBase = stepNow = levelRow().stepInterval;

  // Has to exist before layout() runs, which draws three seeds from it.
  random = std::make_unique<kestrune::Random>(static_cast<std::uint32_t>(progress.seed));
  objects = std::make_unique<LevelObjects>(layout(), outlets, this);
}

// Defined here because the header only forward-declares types held by unique_ptr.
Playfield::~Playfield() = default;

LevelObjects::Layout Playfield::layout() {
  LevelObjects::Layout l;
  l.columns = columns;
  l.rows = rows;
  l.density = levelRow().bubbleDensity;
  l.stepInterval = stepBase;
  l.multiplier = multiplier;
  l.lives = progress.lives;
  l.powerUpsSpawned = progress.powerUpsSpawned;
  // The seed order is part of the rules: bonuses, field, eels.
  l.bonusSeed = nextSeed();
  l.fieldSeed = nextSeed();
  l.eelSeed = nextSeed();
  return l;
}

int Playfield::clampPointerY(int y) { return std::clamp(y, pointerTop, pointerBottom); }

const LevelSpec& Playfield::levelRow() const { return levels.level(progress.level); }

std::uint32_t Playfield::nextSeed() { return static_cast<std::uint32_t>(random->nextInt(0x7fffffff)); }

bool Playfield::clockRunning() const { return tickCount >= (first ? coverTicks : diveTicks) && wonAt == -1; }

void Playfield::spawnWaves() {
  const LevelSpec& row = levelRow();
  if (tickCount <= spawnStart || eelsSpawned >= row.eelCount) return;
  // The next wave waits until no eels remain or fewer than four segments are left in total.
  if (eels()->eelCount() != 0 && eels()->totalSegments() >= 4) return;
  for (int i = 0; i < row.waveSize && eelsSpawned < row.eelCount; ++i, ++eelsSpawned)
    eels()->spawnEel(row.eelColours, row.eelSegments, 0);
  if (firstWavePending) {
    firstWavePending = false;
    // New eels start four times as fast and slow down to the level's pace
    // (20.12 fixed point).
    stepRamp = std::make_unique<kestrune::EaseOutQuadInterpolator16>(stepBase * 4096 / 4, stepBase * 4096,
                                                                     row.eelSegments * 15);
  }
}

void Playfield::stepTheRamp() {
  if (!stepRamp) {
    stepNow = stepBase;
  } else if (stepRamp->isDone()) {
    stepRamp.reset();
    stepNow = stepBase;
  } else {
    // The value is used before stepping, so with a base of 16 the first interval is 4.
    stepNow = stepRamp->value() >> 12;
    stepRamp->step();
  }
  eels()->baseInterval = stepNow;
}

void Playfield::endLevel() {
  Submarine& sub = *submarine();
  timeUp = progress.timeLeft == 0;
  const bool noLives = sub.destroyed && sub.lives == -1;
  const bool cleared = eelsSpawned >= levelRow().eelCount && eels()->eelCount() == 0;
  if (!timeUp && !noLives && !cleared) return;

  levelOver = true;
  sub.levelOver = true;
  if (timeUp || noLives) {
    // Losing wins over a clearing on the same tick.
    progress.ended = 1;
    progress.won = 0;
    lost = true;
    endDelay = timeUp ? 120 : 60;
    endTick = tickCount + endDelay;
    progress.defenseBonus = 0;
  } else {
    wonAt = tickCount;
    progress.defenseBonus = eels()->depthBonus();
  }
  progress.bestChain = eels()->bestCombo();
  // An intact submarine counts as a life on top of sub.lives; a destroyed one does not.
  progress.lives = sub.destroyed ? sub.lives : sub.lives + 1;
  progress.powerUpsSpawned = bonuses()->powerUpsCreated;
  score += progress.defenseBonus;
}

Playfield::Outcome Playfield::tick(int pointerX, int pointerY, bool left, bool right) {
  // The final outcome is returned once; later calls change nothing and report Playing.
  if (finished) return Outcome::Playing;
  Submarine& sub = *submarine();
  Outcome outcome = Outcome::Playing;

  spawnWaves();
  stepTheRamp();

  tickCount += 1;
  const int y = clampPointerY(pointerY);
  shots()->update(tickCount, stepNow);
  field()->animate();
  if (!levelOver) sub.control(pointerX, y, left, right);
  sub.update(tickCount);
  // Hits before cells: a shot that strikes a segment is used up before it
  // can burst the bubble behind it.
  if (!levelOver) {
    eels()->checkHits();
    shots()->checkCells();
  }
  eels()->update();
  // Whole points only: the fraction is dropped every tick.
  score += static_cast<std::int16_t>(static_cast<std::uint32_t>(eels()->points) >> 16);
  eels()->points = 0;
  scoreShown = score;
  livesShown = sub.lives;

  bonuses()->update(tickCount);
  if (!levelOver && !sub.destroyed) {
    for (Bonus* bonus : bonuses()->overlapping(sub.bounds())) bonuses()->collect(bonus);
    if (!sub.respawning && eels()->ramsSubmarine(sub)) {
      if (outlets.effects) outlets.effects->explosion(static_cast<float>(sub.x), static_cast<float>(sub.y), 20, 1.0f);
      if (outlets.sounds) outlets.sounds->play("destroyed", 1.0f, 1.0f);
    }
  }

  if (eelsSpawned >= levelRow().eelCount && eels()->eelCount() == 0) bonuses()->spawning = false;

  // Pending bonuses hold back every ending, even at zero time: a slowdown caught meanwhile adds
  // ticks, and the level can go on.
  if (bonuses()->countPending() == 0 && !levelOver) endLevel();

  if (endTick == tickCount) {
    outcome = Outcome::GameOver;
    finished = true;
  }

  if (!finished && wonAt != -1 && tickCount == wonAt + outroTicks) {
    // Only a won level moves the seed on; the level number itself rises when the next Playfield is
    // constructed.
    progress.seed += 1;
    if (progress.level == levelCount) {
      progress.ended = 1;
      progress.won = 1;
      outcome = Outcome::GameOver;
    } else {
      outcome = Outcome::NextLevel;
    }
    finished = true;
  }

  // Sounds once per level, even if a slowdown lifts the time above the limit again.
  if (!lowTimeWarned && progress.timeLeft <= lowTimeWarning) {
    if (outlets.sounds) outlets.sounds->play("low_time", 1.0f, 1.0f);
    lowTimeWarned = true;
  }

  if (clockRunning()) {
    progress.timeLeft -= 1;
    // Zero is reached one tick before this branch can run, and the time is held there for
    // endLevel() to find.
    if (progress.timeLeft < 0) {
      bonuses()->spawning = false;
      progress.timeLeft = 0;
    }
  }

  progress.score = score;
  return outcome;
}

void Playfield::onBonusCollected(const std::string& name, Bonus* bonus) {
  if (name == "seashell" && bonus) {
    // Scaled by the level and rounded down: 100 points on level 2 (multiplier 72090) add 110.
    score += (bonus->points() * multiplier) >> 16;
  } else if (name == "slowdown") {
    progress.timeLeft += slowdownTicks;
  }
}

}  // namespace brinzel
