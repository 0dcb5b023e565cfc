#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "common/Rectangle2D.h"

namespace brinzel {

class BonusListener;
class BonusManager;
class BubbleField;
class EelManager;
class EffectSink;
class ShotManager;
class SoundPlayer;
class Submarine;
struct GameplayArt;

// A level's objects, built and wired to each other in one place: bonuses,
// field, shots, eels and the submarine. The level's rules (Playfield), the
// instruction page's demonstration, the tests and the benchmarks all take
// them from here; each drives them in its own order.
class LevelObjects {
public:
  // What the objects draw and sound through; any of them may be null.
  struct Outlets {
    SoundPlayer* sounds = nullptr;
    const GameplayArt* art = nullptr;
    EffectSink* effects = nullptr;
  };

  // The defaults are a level's.
  struct Layout {
    int columns = 23;
    int rows = 19;
    std::optional<kestrune::Rectangle2D> area;  // where the cells lie; none: the level's place
    int density = 0;                            // extra fill of the field
    int stepInterval = 16;                      // ticks per eel step
    int multiplier = 0x10000;                   // points, 16.16
    int lives = 0;
    int powerUpsSpawned = 0;
    bool demo = false;  // the eels of a demonstration draw for show
    // The eels show collected bonus points as popups (not in the demonstration).
    bool eelPopups = true;
    std::uint32_t bonusSeed = 0;
    std::uint32_t fieldSeed = 0;
    std::uint32_t eelSeed = 0;
  };

  // firstListener (may be null) hears of collected bonuses before the
  // submarine and the eels do.
  LevelObjects(const Layout& layout, const Outlets& outlets, BonusListener* firstListener);
  ~LevelObjects();
  LevelObjects(const LevelObjects&) = delete;
  LevelObjects& operator=(const LevelObjects&) = delete;

  BonusManager* bonuses() const { return bonusManager.get(); }
  BubbleField* field() const { return bubbleField.get(); }
  ShotManager* shots() const { return shotManager.get(); }
  EelManager* eels() const { return eelManager.get(); }
  Submarine* submarine() const { return sub.get(); }

private:
  std::unique_ptr<BonusManager> bonusManager;
  std::unique_ptr<BubbleField> bubbleField;
  std::unique_ptr<ShotManager> shotManager;
  std::unique_ptr<EelManager> eelManager;
  std::unique_ptr<Submarine> sub;
};

}  // namespace brinzel
