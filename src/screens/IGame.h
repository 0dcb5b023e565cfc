#pragma once

#include <map>
#include <memory>
#include <string>

#include "kestrune/HostInterface.h"
#include "screens/GameProgress.h"

namespace brinzel {
class LevelArt;
class RecordedInput;
}  // namespace brinzel

namespace kestrune {

class Graphics2D;
class Parcel;
class SoundManager;
class Viewport;

using ParcelMap = std::map<std::string, std::unique_ptr<Parcel>>;

// The application core as screens and gameplay see it.
class IGame {
public:
  virtual ~IGame() = default;
  virtual brinzel::GameProgress* progress() = 0;
  virtual void reserved1() {}
  virtual void quitGame() = 0;
  virtual void loadMainResources() = 0;
  virtual SoundManager* soundManager() = 0;
  virtual brinzel::LevelArt* levelArt() = 0;
  virtual Viewport* viewport() = 0;
  virtual Graphics2D* graphics() = 0;
  virtual void enterFullScreen() = 0;
  virtual bool isFullScreen() = 0;
  virtual void leaveFullScreen() = 0;
  virtual ServerAccess* serverAccess() = 0;
  virtual ParcelMap& parcels() = 0;
  // Requests the fixed successor of the current screen; returns the current index.
  virtual int nextState() = 0;
  virtual void gameOver() = 0;
  virtual int reserved2() { return 42; }
  virtual void sendHostEvent(const char* name, const std::string& payload) = 0;
  // Tells the host what a player could act on now (not a game event: the
  // server never sees it).
  virtual void sceneReached(GameScene /*scene*/, int /*number*/) {}
  // A recorded game that drives the levels instead of the mouse, or null.
  virtual brinzel::RecordedInput* recordedInput() { return nullptr; }
  // The player's choice: each eel colour drawn with a pattern of its own.
  virtual bool eelPatterns() { return false; }

  brinzel::GameProgress gameProgress;
};

}  // namespace kestrune
