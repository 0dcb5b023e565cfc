/*
 * Plays a whole level from a single seed, with no screen, so that runs can be compared. The
 * constructor draws the managers' seeds from one generator and links the objects, tick advances
 * everything by one frame of input, and snapshot flattens the resulting state into numbers.
 * scriptedInput derives the input from the tick number alone, so the same seed and row replay the
 * same game.
 */
#pragma once

// A level wired the way the in-game screen wires it, without drawing: the
// seed chain, the creation order, the listeners and the per-tick order of
// the gameplay calls. Driven by a scripted pointer and buttons.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gameplay/BonusListener.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/EffectSink.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SoundPlayer.h"
#include "gameplay/Submarine.h"
#include "render/EaseOutQuadInterpolator16.h"

namespace brinzel::scenario {

struct QuietSounds : SoundPlayer {
  void play(const std::string&, float, float) override {}
};

struct QuietEffects : EffectSink {
  void scales(float, float, std::uint32_t, int) override {}
  void bubbles(float, float, int) override {}
  void foam(float, float, int) override {}
  void explosion(float, float, int, float) override {}
  void bone(float, float, float, float, int) override {}
  void trail(float, float, float) override {}
  void star(float, float, float, float) override {}
  void spikeExplosion(float, float) override {}
};

// Filled by position, so the order of the fields matters to whoever writes a row.
struct LevelSpec {
  int density, colours, eelCount, segments, stepInterval, waveSize;
};

class Level : public BonusListener {
public:
  Level(std::uint32_t seed, const LevelSpec& levelRow, int levelNumber = 1) : levelRow(levelRow), random(seed) {
    // 16.16 fixed point: level 1 gives exactly 0x10000, or 1.0, and each further level adds about
    // 0.1.
    multiplier = 0x199A * levelNumber + 0xE666;
    // Each draw() advances the shared generator, so the order bonuses, field, eels fixes which
    // seed each one gets; an extra draw in between would change the whole game.
    bonuses = std::make_unique<BonusManager>(&sounds, nullptr, &effects, 0, draw());
    bonuses->addListener(this);
    field = std::make_unique<BubbleField>(23, 19, nullptr, bonuses.get(), levelRow.density, draw(), nullptr, nullptr);
    shots = std::make_unique<ShotManager>(&effects, field.get(), &sounds, nullptr);
    stepBase = stepNow = levelRow.stepInterval;
    eels = std::make_unique<EelManager>(false, bonuses.get(), nullptr, &sounds, &effects, field.get(), shots.get(),
                                        draw());
    eels->multiplier = multiplier;
    eels->baseInterval = stepBase;
    // Shots and eels need each other. The eels take the shots when built, so the shots learn of
    // the eels afterwards.
    shots->setEels(eels.get());
    submarine = std::make_unique<Submarine>(field.get(), shots.get(), nullptr, 3);
    bonuses->addListener(submarine.get());
    bonuses->addListener(eels.get());
    bonuses->setSubmarine(submarine.get());
    bonuses->setShots(shots.get());
  }
  ~Level() override {
    // The listeners go first, so that the bonus manager keeps no pointer to an object destroyed
    // below. Member order alone would destroy the eels before the shots that point to them.
    bonuses->clearListeners();
    submarine.reset();
    shots.reset();
    eels.reset();
  }

  void onBonusCollected(const std::string& name, Bonus* bonus) override {
    // With the level 2 multiplier, 0x1199A, a shell of 500 points adds 550; the fraction is cut
    // off.
    if (name == "seashell") score += (bonus->points() * multiplier) >> 16;
    if (name == "slowdown") timeLeft += 150;
  }
  void onBonusExpired(const std::string&) override {}

  void tick(int pointerX, int pointerY, bool left, bool right) {
    // tickCount goes up further down, so the first wave comes on the 92nd call. Later waves wait
    // until fewer than 4 segments are left alive.
    if (tickCount > 90 && spawned < levelRow.eelCount && (eels->eelCount() == 0 || eels->totalSegments() < 4)) {
      for (int i = 0; i < levelRow.waveSize && spawned < levelRow.eelCount; ++i, ++spawned)
        eels->spawnEel(levelRow.colours, levelRow.segments, 0);
      if (firstWave) {
        firstWave = false;
        // Values carry 12 fraction bits. For a base of 13 the interval starts at 13312 >> 12 = 3
        // ticks and eases up to 13, so the first wave enters fast; with 15 segments this takes 225
        // steps.
        ramp = std::make_unique<kestrune::EaseOutQuadInterpolator16>(stepBase * 4096 / 4, stepBase * 4096,
                                                                     levelRow.segments * 15);
      }
    }
    if (!ramp) {
      stepNow = stepBase;
    } else if (ramp->isDone()) {
      ramp.reset();
      stepNow = stepBase;
    } else {
      stepNow = ramp->value() >> 12;
      ramp->step();
    }
    // Set before the shots and eels update, so both work with the same interval in this tick.
    eels->baseInterval = stepNow;
    tickCount += 1;
    const int y = pointerY < 496 ? 496 : pointerY > 544 ? 544 : pointerY;
    shots->update(tickCount, stepNow);
    field->animate();
    submarine->control(pointerX, y, left, right);
    submarine->update(tickCount);
    // Hits are settled before the shots meet the cells, so a shot touching both a segment and a
    // bubble is spent on the segment.
    eels->checkHits();
    shots->checkCells();
    eels->update();
    score += static_cast<std::int16_t>(eels->points >> 16);
    // Cleared once added, or the same points would count again on the next tick.
    eels->points = 0;
    bonuses->update(tickCount);
    if (!submarine->destroyed) {
      for (Bonus* b : bonuses->overlapping(submarine->bounds())) bonuses->collect(b);
      // A respawning submarine can collect bonuses but is not tested against the eels.
      if (!submarine->respawning) eels->ramsSubmarine(*submarine);
    }
    if (spawned == levelRow.eelCount && eels->eelCount() == 0) bonuses->spawning = false;
    if (--timeLeft < 0) timeLeft = 0;
  }

  // Everything the rules decide, as one comparable value.
  std::vector<long long> snapshot() const {
    std::vector<long long> out{score, timeLeft, submarine->x, submarine->y, submarine->lives, spawned};
    for (int r = 0; r < field->rows; ++r)
      for (int c = 0; c < field->columns; ++c) out.push_back(field->cell(c, r));
    for (const Eel* e : eels->eelList())
      for (const EelSegment* s : e->segments()) {
        out.push_back(s->col);
        out.push_back(s->row);
        out.push_back(s->colour);
        out.push_back(s->bounds.x);
      }
    for (const auto& b : bonuses->bonusList()) {
      // std::hash only promises equal results within one run of a program, so snapshots are for
      // comparing inside a process and not for storing.
      out.push_back(static_cast<long long>(std::hash<std::string>{}(b->name())));
      out.push_back(b->x);
      out.push_back(b->y);
    }
    for (const auto& s : shots->shotList()) {
      out.push_back(s->x);
      out.push_back(s->y);
    }
    return out;
  }

  LevelSpec levelRow;
  QuietSounds sounds;
  QuietEffects effects;
  kestrune::Random random;
  std::unique_ptr<BonusManager> bonuses;
  std::unique_ptr<BubbleField> field;
  std::unique_ptr<ShotManager> shots;
  std::unique_ptr<EelManager> eels;
  std::unique_ptr<Submarine> submarine;
  std::unique_ptr<kestrune::EaseOutQuadInterpolator16> ramp;
  int multiplier = 0x10000;
  int stepBase = 13, stepNow = 13;
  int tickCount = 0;
  int spawned = 0;
  bool firstWave = true;
  long long score = 0;
  int timeLeft = 4500;

private:
  std::uint32_t draw() { return static_cast<std::uint32_t>(random.nextInt(0x7fffffff)); }
};

// A player sweeping across the bottom, clicking both buttons in their own rhythms.
inline std::tuple<int, int, bool, bool> scriptedInput(int t) {
  // A triangle wave of 360 ticks: x climbs from 40 to 40 + 180 x 37 / 10 = 706 and comes back.
  const int phase = t % 360;
  const int x = 40 + (phase < 180 ? phase : 360 - phase) * 37 / 10;
  // y runs from 495 to 544, and tick raises the 495 to 496. The left button is down for 3 ticks in
  // 7, the right for 2 in 53.
  return {x, 520 + (t % 50) - 25, t % 7 < 3, t % 53 < 2};
}

}  // namespace brinzel::scenario
