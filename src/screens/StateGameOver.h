#pragma once

#include <memory>

#include "screens/ScreenSounds.h"
#include "screens/State.h"

namespace kestrune {
class Image;
class MillisecondClock;
}  // namespace kestrune

namespace brinzel {

class ManagerSounds;

class Fireworks;
class LevelArt;
class LevelOutro;
class Scoreboard;

// The last screen: the good or the bad end picture with the end music, the
// results panel after five seconds (a click brings it early or ends its
// countdown), fireworks after a win. When the panel is done it reports the
// end ("playData", "gameEnd" with the score) and 60 ticks later "gameQuit".
// It never asks for another screen.
class StateGameOver : public State {
public:
  static constexpr int panelDelay = 150;
  static constexpr int quitDelay = 60;

  // The sounds of this screen; the game puts the SoundManager behind it.
  using Sounds = ScreenSounds;

  explicit StateGameOver(kestrune::IGame* app);
  ~StateGameOver() override;

  void enter() override;
  void downloadFinished() override;
  void leave() override;
  bool showsMenuBar() override { return false; }
  void tick(int tickNumber) override;
  void render(int tickNumber, float fraction) override;
  void buttonDown(int button) override;
  void buttonUp(int button) override;

  // Tests: sounds instead of the application's manager, and the fireworks'
  // millisecond clock.
  void useSounds(Sounds* sounds) { injectedSounds = sounds; }
  void useClock(kestrune::MillisecondClock* clock) { fireworksClock = clock; }

  Scoreboard* scoreboard() const { return panel.get(); }
  LevelOutro* outro() const { return levelOutro.get(); }
  Fireworks* fireworks() const { return rockets.get(); }
  const kestrune::Image* endPicture() const { return picture; }
  int ticks() const { return tickCount; }
  bool hasReported() const { return reported; }

private:
  std::unique_ptr<LevelOutro> levelOutro;
  std::unique_ptr<Scoreboard> panel;
  int quitTick = -1;
  bool reported = false;
  bool pressed = false;
  const kestrune::Image* picture = nullptr;
  int tickCount = 0;
  bool leftWasDown = false;
  LevelArt* art = nullptr;
  bool buttons[2] = {false, false};
  std::unique_ptr<Fireworks> rockets;

  Sounds* injectedSounds = nullptr;
  std::unique_ptr<ManagerSounds> ownSounds;
  Sounds* sounds = nullptr;
  kestrune::MillisecondClock* fireworksClock = nullptr;
};

}  // namespace brinzel
