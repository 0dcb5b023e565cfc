/*
 * Drives the eels tick by tick and turns what happens to them into points, popups, sounds and
 * effects. An update moves the eels, deletes the finished ones, takes in halves waiting from
 * splits and then ages the popups, whose positions render interpolates. Scores are 16.16 fixed
 * point and are shifted down by 16 only for display. A null effect sink, sound player or bonus
 * manager just drops that output, while a null field falls back to fixed dimensions.
 */
#include "gameplay/EelManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gameplay/Bonus.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelMeshRenderer.h"
#include "gameplay/EffectSink.h"
#include "gameplay/GameplayArt.h"
#include "gameplay/SoundPlayer.h"
#include "gameplay/VisualRandom.h"
#include "gameplay/SpriteDrawer.h"
#include "gameplay/Submarine.h"

namespace brinzel {

// Both generators start from the same seed but advance separately, so reward draws do not shift
// the columns of later eels.
EelManager::EelManager(bool demo_, BonusManager* bonuses_, const GameplayArt* art_, SoundPlayer* sounds_,
                       EffectSink* effects_, BubbleField* field_, ShotManager* shots_, std::uint32_t seed)
    : demo(demo_),
      art(art_),
      bonusManager(bonuses_),
      soundPlayer(sounds_),
      effectSink(effects_),
      spawnRandom(seed),
      rewardRandom(seed),
      shotManager(shots_),
      bubbleField(field_) {}

// Defaulted here because the header only forward-declares EelMeshRenderer, and deleting it through
// unique_ptr needs the complete type.
EelManager::~EelManager() = default;

void EelManager::setMeshRenderer(std::unique_ptr<EelMeshRenderer> renderer) { meshRenderer = std::move(renderer); }

// The first four columns are never used, so fewer than five leaves nothing to draw from. A column
// counts as taken if an eel is in row -1, the cell just above the field.
void EelManager::spawnEel(int colourCount, int segmentCount, int row) {
  const int columns = bubbleField ? bubbleField->columns : 23;
  if (columns < 5) return;
  auto taken = [&](int col) {
    return std::any_of(eels.begin(), eels.end(), [&](const auto& e) { return e->occupies(col, -1); });
  };
  int b = 0;
  if (!demo) {
    b = spawnRandom.nextInt(columns - 4) + 4;
    // The drawn column and each of the columns - 5 after it (wrapping to 4)
    // are looked at once, so a single free column is always found.
    int tries = 0;
    // With 23 columns the range is 4 to 22: a taken 22 wraps to 4, and after 18 further columns
    // the spawn is given up.
    while (taken(b)) {
      if (++tries > columns - 5) return;
      b = b + 1 > columns - 1 ? 4 : b + 1;
    }
  } else {
    // The demonstration draws its column many times; only the last draw counts.
    bool occupied = false;
    for (int i = 0; i < 256; ++i) {
      b = spawnRandom.nextInt(columns - 4) + 4;
      occupied = taken(b);
    }
    if (occupied) return;
  }
  EelDirection dir = spawnRandom.nextInt(100) < 50 ? EelDirection::Right : EelDirection::Left;
  auto seed = static_cast<std::uint32_t>(spawnRandom.nextInt(0x7fffffff));
  eels.push_back(std::make_unique<Eel>(this, b, row, dir, colourCount, segmentCount, seed));
}

void EelManager::checkHits() {
  for (auto& e : eels) e->checkHits();
}

void EelManager::update() {
  for (auto it = eels.begin(); it != eels.end();) {
    (*it)->update(tickCount);
    // Read before a finished eel is erased, so its depth still counts towards depthBonus.
    reach = std::max(reach, (*it)->maxBottom());
    if ((*it)->finished()) {
      forget(**it);
      it = eels.erase(it);
    } else {
      ++it;
    }
  }
  // Rear halves split off in this update move in the same tick.
  for (auto& e : newEels) {
    e->update(tickCount);
    eels.push_back(std::move(e));
  }
  newEels.clear();
  tickCount += 1;
  for (auto it = popups.begin(); it != popups.end();) {
    ScorePopup& p = **it;
    p.life -= 1;
    // Position moves before speed changes: a popup rises 2 pixels on its first tick, then 2.33,
    // gaining speed. It is opaque down to a life of 10, then fades by a tenth per tick.
    p.y += p.vy;
    p.vy -= 0.33f;
    p.xAnim.set(p.x);
    p.yAnim.set(p.y);
    p.alphaAnim.set(p.life >= 10 ? 1.0f : static_cast<float>(p.life) / 10.0f);
    if (p.life <= 0) it = popups.erase(it);
    else ++it;
  }
}

bool EelManager::occupies(int col, int row) const {
  return std::any_of(eels.begin(), eels.end(), [&](const auto& e) { return e->occupies(col, row); });
}

int EelManager::totalSegments() const {
  int n = 0;
  for (const auto& e : eels) n += static_cast<int>(e->segments().size());
  return n;
}

// The pointers are borrowed from the eels and must not be kept across an update, which may delete
// their owners. Halves still waiting in newEels are not included.
std::vector<EelSegment*> EelManager::allSegments() const {
  std::vector<EelSegment*> out;
  for (const auto& e : eels)
    for (const auto& s : e->segments()) out.push_back(s.get());
  return out;
}

std::vector<EelSegment*> EelManager::headSegments() const {
  std::vector<EelSegment*> out;
  for (const auto& e : eels)
    for (const auto& s : e->segments())
      if (s->isHead) out.push_back(s.get());
  return out;
}

std::vector<Eel*> EelManager::eelList() const {
  std::vector<Eel*> out;
  for (const auto& e : eels) out.push_back(e.get());
  return out;
}

void EelManager::addEel(std::vector<std::unique_ptr<EelSegment>> segments, std::deque<PathCell> path,
                        std::uint32_t seed) {
  auto eel = std::make_unique<Eel>(this, std::move(segments), std::move(path), seed);
  // The segments came from the front eel, so their back pointer must be turned to the new one. The
  // address stays good when update moves the unique_ptr to the main list.
  for (const auto& s : eel->segments()) s->eel = eel.get();
  newEels.push_back(std::move(eel));
}

// The eel must not be null. The returned pointer is valid until update erases the eel.
Eel* EelManager::adopt(std::unique_ptr<Eel> eel) {
  eels.push_back(std::move(eel));
  return eels.back().get();
}

void EelManager::segmentKilled(EelSegment* s, bool scored) {
  const float cx = static_cast<float>(s->bounds.width / 2 + s->bounds.left());
  const float cy = static_cast<float>(s->bounds.height / 2 + s->bounds.top());
  if (effectSink) effectSink->scales(cx, cy, s->colour, 8);
  // A listener may unregister itself while told (a shark losing its target).
  std::vector<EelListener*> told(listeners.begin(), listeners.end());
  for (EelListener* l : told)
    if (listeners.count(l)) l->segmentKilled(s);
  if (scored) {
    // At a multiplier of 0x18000 (1.5) a body segment adds 150 points in 16.16, and the popup
    // shows 150.
    int value = multiplier * (s->isHead ? 150 : 100);
    points += value;
    addPopup(-1, value >> 16, static_cast<int>(cx), static_cast<int>(cy));
  }
}

void EelManager::forget(const Eel& eel) {
  // No effects and no points: the eel swam out. Listeners still must not
  // keep an address the next eel may be given.
  std::vector<EelListener*> told(listeners.begin(), listeners.end());
  // The dying segments are owned by the eel too and vanish with it.
  for (const auto* list : {&eel.segments(), &eel.dying()})
    for (const auto& s : *list)
      for (EelListener* l : told)
        if (listeners.count(l)) l->segmentKilled(s.get());
}

// A combo of 2 that removes 3 segments gives 400 each, 1200 in all at multiplier 1.0; the popup
// shows the 400, not the total. Combo 0 scores 200 per segment without sound or popup.
void EelManager::scoreRun(Eel* eel, int combo, int removed) {
  const int per = (combo + 2) * 100;
  points += multiplier * per * removed;
  best = std::max(best, combo);
  if (combo > 0) {
    if (soundPlayer) soundPlayer->play("eel_contract", 1.0f, 1.0f);
    addPopup(combo, (multiplier * per) >> 16, eel->headCentre().x, eel->headCentre().y);
  }
  if (combo >= 3) {
    // Drawn even without a bonus manager, so the reward sequence does not depend on one being
    // present.
    int r = rewardRandom.nextInt(10240);
    if (bonusManager) bonusManager->spawnPowerUp(eel->headCentre().x, eel->headCentre().y, r);
  }
}

void EelManager::burstCell(int row, int col) {
  const int left = bubbleField ? bubbleField->left : 16;
  const int top = bubbleField ? bubbleField->top : 16;
  const float x = static_cast<float>(col * 32 + left);
  const float y = static_cast<float>(row * 32 + top);
  // The cell's present content picks the effect, so call this before the cell is cleared. Outside
  // the field it counts as 0.
  int value = bubbleField && bubbleField->inside(col, row) ? bubbleField->cell(col, row) : 0;
  if (!effectSink) return;
  if (value == BubbleField::Bones || value == BubbleField::DoubleBones) {
    for (int i = 0; i < 2; ++i) {
      float vy = visualUnit() * 10.0f - 15.0f;
      float vx = visualUnit() * 10.0f - 5.0f;
      effectSink->bone(x, y, vx, vy, std::rand() % 32);
    }
  } else {
    effectSink->bubbles(x, y, 12);
  }
}

// A value of -1 leaves that number out. Other negative values must not be passed, since render
// turns each character into a digit frame by subtracting '0'. With both numbers the right limit is
// tighter, because render puts the points to the right of the combo.
void EelManager::addPopup(int combo, int pointsValue, int x, int y) {
  auto p = std::make_unique<ScorePopup>();
  if (combo != -1 && pointsValue != -1) {
    x = std::clamp(x, 50, 600);
    p->life = 25;
  } else {
    x = std::clamp(x, 50, 690);
    p->life = 16;
  }
  y = std::max(y, 60);
  p->x = static_cast<float>(x);
  p->y = static_cast<float>(y);
  p->xAnim.reset(p->x);
  p->yAnim.reset(p->y);
  p->alphaAnim.reset(1.0f);
  p->vy = -2.0f;
  if (combo != -1) p->comboText = std::to_string(combo);
  if (pointsValue != -1) p->pointsText = std::to_string(pointsValue);
  popups.push_back(std::move(p));
}

int EelManager::depthBonus(int d) {
  if (d > 574) return 0;
  if (d < 0) return 500;
  // For 287 the ratio is 32768, half of 0x10000, so 250 is taken off and 250 remains.
  return 500 - ((((d << 16) / 574) * 500) >> 16);
}

// Stops at the first overlapping eel, so one call costs at most one hit however many eels touch
// the submarine.
bool EelManager::ramsSubmarine(Submarine& submarine) {
  if (submarine.invulnerable > 0) return false;
  const kestrune::Rectangle2D box = submarine.bounds();
  for (auto& e : eels) {
    if (e->overlaps(box)) {
      e->dive();
      submarine.hit();
      return true;
    }
  }
  return false;
}

// Only shows the popup; the points accumulator is not touched here.
void EelManager::onBonusCollected(const std::string&, Bonus* bonus) {
  int value = bonus ? bonus->points() : 0;
  if (value != 0) addPopup(-1, (value * multiplier) >> 16, bonus->x, bonus->y);
}

void EelManager::render(SpriteDrawer& drawer, float fraction) {
  if (meshRenderer) {
    meshRenderer->begin();
    for (auto& e : eels) meshRenderer->render(*e, tickCount, fraction);
    meshRenderer->end();
  }
  const kestrune::FrameSet* big = art ? art->popFont : nullptr;
  const kestrune::FrameSet* small = art ? art->popFontSmall : nullptr;
  for (const auto& p : popups) {
    const int X = static_cast<int>(p->xAnim.at(fraction));
    const int Y = static_cast<int>(p->yAnim.at(fraction));
    Sprite s;
    s.alpha = p->alphaAnim.at(fraction);
    auto digit = [&](const kestrune::FrameSet* set, int frame, int x, int y) {
      s.frame = frame;
      s.x = static_cast<float>(x);
      s.y = static_cast<float>(y);
      drawer.draw(set, s);
    };
    const int L1 = static_cast<int>(p->comboText.size());
    const int L2 = static_cast<int>(p->pointsText.size());
    if (L1 > 0) {
      int D = X;
      for (int i = 0; i < L1; ++i) {
        // Digits are 50 apart: "12" lands at X - 50 and X. D keeps the last digit's position, from
        // which the points are placed.
        D = X + 50 * i - 50 * (L1 / 2);
        digit(big, p->comboText[static_cast<std::size_t>(i)] - '0', D, Y);
      }
      if (L2 > 0) {
        digit(small, 10, D + 39, Y - 16);
        for (int j = 0; j < L2; ++j)
          digit(small, p->pointsText[static_cast<std::size_t>(j)] - '0', D - 22 * (L2 / 2) + 111 + 22 * j, Y - 16);
      }
    } else {
      // Centred by whole digits: "100" starts at X - 22, and so does "50", which therefore sits
      // half a digit left.
      for (int j = 0; j < L2; ++j)
        digit(small, p->pointsText[static_cast<std::size_t>(j)] - '0', X + 22 * j - 22 * (L2 / 2), Y);
    }
  }
}

}  // namespace brinzel
