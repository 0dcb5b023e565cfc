/*
 * Lets tests run StateGame without the application: FakeGame answers the core's calls with nulls,
 * its own members or counters, RecordingSounds logs what would be heard, and GameFixture connects
 * both to a new screen. A test calls enterLevel() first, then ticks(), and reads the outcome from
 * the progress, the counters and the logs.
 */
#pragma once

// A level screen over a fake application core: no device, no sound system,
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
#include "screens/IGame.h"

namespace brinzel::gametest {

class FakeGame : public kestrune::IGame {
public:
  GameProgress* progress() override { return &gameProgress; }
  void quitGame() override {}
  void loadMainResources() override {}
  kestrune::SoundManager* soundManager() override { return nullptr; }
  LevelArt* levelArt() override { return &art; }
  kestrune::Viewport* viewport() override { return nullptr; }
  kestrune::Graphics2D* graphics() override { return graphics2D; }
  void enterFullScreen() override {}
  bool isFullScreen() override { return false; }
  void leaveFullScreen() override {}
  kestrune::ServerAccess* serverAccess() override { return nullptr; }
  kestrune::ParcelMap& parcels() override { return parcelMap; }
  int nextState() override {
    ++nextStates;
    return 2;
  }
  void gameOver() override { ++gameOvers; }
  // Builds strings from both arguments, so neither has to outlive the call; the order of sending
  // is kept.
  void sendHostEvent(const char* name, const std::string& text) override { events.emplace_back(name, text); }
  RecordedInput* recordedInput() override { return recorded; }

  std::vector<std::string> texts(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, t] : events)
      if (n == name) out.push_back(t);
    return out;
  }

  LevelArt art;
  // Not owned: whoever sets it keeps the object alive.
  kestrune::Graphics2D* graphics2D = nullptr;
  kestrune::ParcelMap parcelMap;
  // Null leaves the level to the mouse calls; a replay test points it at a recording of its own.
  RecordedInput* recorded = nullptr;
  int nextStates = 0;
  int gameOvers = 0;
  std::vector<std::pair<std::string, std::string>> events;
};

class RecordingSounds : public LevelSounds {
public:
  void play(const std::string& name, float, float) override { played.push_back(name); }
  // Keeps just the latest volume of a name, so a fade is checked by looking between ticks.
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
  // game and sounds come before state because the screen holds pointers to them and is destroyed
  // first.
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
    // enter() moves on to the next level, so enterLevel(0) plays level 1, whose settings are
    // levels.rows[0].
    progress().level = previous;
    state->enter();
  }
  void ticks(int n) {
    // Reads the count afresh each time, since a tick can leave it unchanged, as when a replay has
    // run out of input.
    for (int i = 0; i < n; ++i) state->tick(state->ticks() + 1);
  }
  // Marks every live segment for destruction in the next hit pass.
  void killAll() {
    for (EelSegment* s : state->eels()->allSegments()) s->killMark = true;
  }
};

}  // namespace brinzel::gametest
