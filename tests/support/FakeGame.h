#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "resources/Parcel.h"
#include "screens/IGame.h"
#include "screens/LevelArt.h"

namespace testsupport {

// The application core as a screen sees it, with nothing behind it: what a
// screen asks of it is counted or recorded, and the test hands in the
// renderer (none by default) and, if not the game's own unloaded art,
// another art or none.
class FakeGame : public kestrune::IGame {
public:
  brinzel::GameProgress* progress() override { return &gameProgress; }
  void quitGame() override {}
  void loadMainResources() override;
  kestrune::SoundManager* soundManager() override { return nullptr; }
  brinzel::LevelArt* levelArt() override { return shownArt; }
  kestrune::Viewport* viewport() override { return nullptr; }
  kestrune::Graphics2D* graphics() override { return graphics2D; }
  void enterFullScreen() override;
  bool isFullScreen() override { return full; }
  void leaveFullScreen() override;
  kestrune::ServerAccess* serverAccess() override { return &access; }
  kestrune::ParcelMap& parcels() override { return parcelMap; }
  // Counted; the answer (the current screen's index) is always 0.
  int nextState() override;
  void gameOver() override { ++gameOvers; }
  void sendHostEvent(const char* name, const std::string& payload) override;
  void sceneReached(kestrune::GameScene scene, int number) override { scenes.emplace_back(scene, number); }
  brinzel::RecordedInput* recordedInput() override { return recorded; }

  // The payloads of the host events of that name, in order.
  std::vector<std::string> texts(const std::string& name) const;

  brinzel::LevelArt art;
  brinzel::LevelArt* shownArt = &art;
  kestrune::Graphics2D* graphics2D = nullptr;
  brinzel::RecordedInput* recorded = nullptr;  // the player's input read back, if any
  kestrune::ServerAccess access;
  kestrune::ParcelMap parcelMap;
  std::function<void()> onLoad;  // run by each loadMainResources
  std::vector<std::pair<std::string, std::string>> events;
  std::vector<std::pair<kestrune::GameScene, int>> scenes;
  int loads = 0;
  int nextStates = 0;
  int gameOvers = 0;
  int fullScreenEnters = 0;
  int fullScreenLeaves = 0;
  bool full = false;
};

}  // namespace testsupport
