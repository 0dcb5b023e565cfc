#pragma once

// A level screen over the shared fake core: no device, no sound system,
// an empty picture set. Sounds and host events are recorded.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/Eel.h"
#include "gameplay/EelManager.h"
#include "resources/Parcel.h"
#include "screens/LevelArt.h"
#include "screens/LevelSounds.h"
#include "screens/RecordedInput.h"
#include "screens/StateGame.h"
#include "support/FakeGame.h"

namespace brinzel::gametest {

using FakeGame = testsupport::FakeGame;

class RecordingSounds : public LevelSounds {
public:
  void play(const std::string& name, float, float) override { played.push_back(name); }
  void setVolume(const std::string& name, float volume) override { volumes[name] = volume; }
  void stop(const std::string& name) override { stopped.push_back(name); }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& p : played) n += p == name;
    return n;
  }
  std::vector<std::string> played;
  std::vector<std::string> stopped;
  std::map<std::string, float> volumes;
};

struct GameFixture {
  FakeGame game;
  RecordingSounds sounds;
  std::unique_ptr<StateGame> state;

  GameFixture() {
    game.gameProgress.seed = 1234;
    state = std::make_unique<StateGame>(&game);
    state->useSounds(&sounds);
  }
  ~GameFixture() { state->leave(); }

  GameProgress& progress() { return game.gameProgress; }

  // Enters the level after `previous` (0 for the first of the game).
  void enterLevel(int previous) {
    progress().level = previous;
    state->enter();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) state->tick(state->ticks() + 1);
  }
  // Marks every live segment for destruction in the next hit pass.
  void killAll() {
    for (EelSegment* s : state->eels()->allSegments()) s->killMark = true;
  }
};

}  // namespace brinzel::gametest
