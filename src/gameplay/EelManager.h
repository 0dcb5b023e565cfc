#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "common/Random.h"
#include "gameplay/BonusListener.h"
#include "gameplay/Eel.h"
#include "gameplay/EelListener.h"
#include "gameplay/ScorePopup.h"

namespace brinzel {

class BonusManager;
class BubbleField;
class EffectSink;
class EelMeshRenderer;
class ShotManager;
class SoundPlayer;
class SpriteDrawer;
class Submarine;
struct GameplayArt;

// Owns every eel of a level: spawning, driving, adopting split halves,
// scoring with the level multiplier, popups and the effects of destroyed
// segments and eaten cells.
class EelManager : public BonusListener {
public:
  EelManager(bool demo, BonusManager* bonuses, const GameplayArt* art, SoundPlayer* sounds, EffectSink* effects,
             BubbleField* field, ShotManager* shots, std::uint32_t seed);
  ~EelManager() override;
  EelManager(const EelManager&) = delete;
  EelManager& operator=(const EelManager&) = delete;

  void onBonusCollected(const std::string& name, Bonus* bonus) override;
  void onBonusExpired(const std::string&) override {}

  void spawnEel(int colourCount, int segmentCount, int row);
  void checkHits();
  void update();
  // Draws the eels through the mesh renderer (if one is attached), then the popups.
  void render(SpriteDrawer& drawer, float fraction);
  void setMeshRenderer(std::unique_ptr<EelMeshRenderer> renderer);

  bool occupies(int col, int row) const;
  int totalSegments() const;
  int eelCount() const { return static_cast<int>(eels.size()); }
  std::vector<EelSegment*> allSegments() const;
  std::vector<EelSegment*> headSegments() const;
  std::vector<Eel*> eelList() const;

  // Takes over the rear part of a split; it joins the main list on the next update.
  void addEel(std::vector<std::unique_ptr<EelSegment>> segments, std::deque<PathCell> path, std::uint32_t seed);
  // Places a ready-made eel at the end of the main list (demonstrations, tests).
  Eel* adopt(std::unique_ptr<Eel> eel);
  void segmentKilled(EelSegment* s, bool scored);
  void scoreRun(Eel* eel, int combo, int removed);
  void burstCell(int row, int col);
  void addPopup(int combo, int pointsValue, int x, int y);
  void addEelListener(EelListener* l) { listeners.insert(l); }
  void removeEelListener(EelListener* l) { listeners.erase(l); }
  int depthBonus() const { return depthBonus(reach); }
  // 500 for eels that stayed at the top, down to 0 at a reach of 574 pixels.
  static int depthBonus(int deepest);
  bool ramsSubmarine(Submarine& submarine);

  BonusManager* bonuses() const { return bonusManager; }
  SoundPlayer* sounds() const { return soundPlayer; }
  BubbleField* field() const { return bubbleField; }
  ShotManager* shots() const { return shotManager; }
  EffectSink* effects() const { return effectSink; }
  const std::vector<std::unique_ptr<ScorePopup>>& popupList() const { return popups; }
  int ticks() const { return tickCount; }
  int bestCombo() const { return best; }
  int deepest() const { return reach; }

  int baseInterval = 16;     // ticks per eel step, written by the level every tick
  int multiplier = 0x10000;  // 16.16
  int points = 0;            // 16.16 accumulator, emptied by the level

private:
  // Tells the listeners of every segment of an eel about to be deleted.
  void forget(const Eel& eel);

  bool demo;
  std::vector<std::unique_ptr<ScorePopup>> popups;
  const GameplayArt* art;
  BonusManager* bonusManager;
  SoundPlayer* soundPlayer;
  EffectSink* effectSink;
  kestrune::Random spawnRandom;
  kestrune::Random rewardRandom;
  ShotManager* shotManager;
  std::list<std::unique_ptr<Eel>> eels;
  std::list<std::unique_ptr<Eel>> newEels;
  std::set<EelListener*> listeners;
  int tickCount = 0;
  int best = 0;
  int reach = 0;
  BubbleField* bubbleField;
  std::unique_ptr<EelMeshRenderer> meshRenderer;
};

}  // namespace brinzel
