#pragma once

#include <list>
#include <memory>
#include <string>

#include "common/Rectangle2D.h"
#include "gameplay/Shot.h"

namespace brinzel {

class BubbleField;
class EelManager;
class EffectSink;
class SoundPlayer;
struct EelSegment;
struct GameplayArt;

// Owns the live shots: creates them by weapon name, moves them, lets them
// hit cells and decides for the eels whether a segment is destroyed.
class ShotManager {
public:
  ShotManager(EffectSink* effects, BubbleField* field, SoundPlayer* sounds, const GameplayArt* art);
  ~ShotManager();
  ShotManager(const ShotManager&) = delete;
  ShotManager& operator=(const ShotManager&) = delete;

  void setEels(EelManager* manager) { eels = manager; }
  // "normal", "heavy", "shark_shot" or "spike_shot"; anything else does nothing.
  void fire(int x, int y, const std::string& weapon);
  void update(int tick, int interval);
  bool hitTest(const kestrune::Rectangle2D& bounds, EelSegment* segment);
  void checkCells();
  void render(SpriteDrawer& drawer, float fraction) const;

  const std::list<std::unique_ptr<Shot>>& shotList() const { return shots; }

private:
  void hitEffects(const Shot& shot);

  const kestrune::FrameSet* spikePicture = nullptr;
  const kestrune::FrameSet* heavyPicture = nullptr;
  const kestrune::FrameSet* sharkPicture = nullptr;
  const kestrune::FrameSet* torpedoPicture = nullptr;
  EelManager* eels = nullptr;
  std::list<std::unique_ptr<Shot>> shots;
  EffectSink* effects;
  BubbleField* field;
  SoundPlayer* sounds;
};

}  // namespace brinzel
