#pragma once

#include <memory>

#include "common/IFloat.h"
#include "gameplay/GameplayArt.h"
#include "gameplay/LevelTable.h"
#include "gameplay/Playfield.h"
#include "screens/ButtonLatch.h"
#include "screens/State.h"

namespace kestrune {
class DistortionMesh;
class Graphics2D;
class Parcel;
}  // namespace kestrune

namespace brinzel {

class ManagerSounds;

class BonusManager;
class BubbleField;
class EelManager;
class FrameSetDrawer;
class Hud;
class LevelArt;
class LevelEffects;
class LevelIntro;
class LevelOutro;
class LevelSounds;
class PlayRecorder;
class ShotManager;
class Submarine;
class Bonus;

// One level per entry: builds the level's Playfield from the level table,
// feeds it the pointer and the buttons, records them, and draws and sounds
// what the rules decide: the dive and the outro, the time-up banner, the
// display, particles and the water.
class StateGame : public State {
public:
  static constexpr int spawnStart = Playfield::spawnStart;
  // The time-up banner centres on the scene's layout width rather than the
  // back buffer's, which is wider in full screen and would push it right.
  static constexpr int layoutWidth = 736;

  explicit StateGame(kestrune::IGame* app);
  ~StateGame() override;

  void enter() override;
  void downloadFinished() override;
  void leave() override;
  void tick(int tickNumber) override;
  void render(int tickNumber, float fraction) override;
  void quitConfirmed() override;
  void buttonDown(int button) override;
  void buttonUp(int button) override;
  void setPointer(int x, int y) override;

  void onBonusCollected(const std::string& name, Bonus* bonus);

  // Plays through sounds instead of the application's sound manager (tests).
  void useSounds(LevelSounds* sounds) { injectedSounds = sounds; }

  // Read by tests and the screenshots.
  Playfield* playfield() const { return level.get(); }
  EelManager* eels() const { return level ? level->eels() : nullptr; }
  BonusManager* bonuses() const { return level ? level->bonuses() : nullptr; }
  BubbleField* field() const { return level ? level->field() : nullptr; }
  ShotManager* shots() const { return level ? level->shots() : nullptr; }
  Submarine* submarine() const { return level ? level->submarine() : nullptr; }
  PlayRecorder& recorder() const { return *playRecorder; }
  LevelIntro* intro() const { return levelIntro.get(); }
  LevelOutro* outro() const { return levelOutro.get(); }
  const Hud* hud() const { return display.get(); }
  int ticks() const { return level ? level->ticks() : 0; }
  int currentScore() const { return level ? level->currentScore() : 0; }
  int spawnedEels() const { return level ? level->spawnedEels() : 0; }
  int stepInterval() const { return level ? level->stepInterval() : 0; }
  int levelMultiplier() const { return level ? level->levelMultiplier() : 0; }
  int endAt() const { return level ? level->endAt() : -1; }
  bool isLevelOver() const { return level && level->isLevelOver(); }
  bool isLost() const { return level && level->isLost(); }
  bool isFinished() const { return level && level->isFinished(); }
  float timeUpBannerY() const { return timeUpY.value(); }

  LevelTable levels;
  int levelCount = LevelTable::levelCount;

private:
  // Building a level, in this order.
  void useMainParcel();
  void takeSoundsAndArt();
  void buildOverlays(bool firstLevel);
  void startDive();
  void buildLevel();
  void attachDeviceDrawing(kestrune::Graphics2D& graphics);
  // A tick after the rules', in this order.
  void animate(int tickCount);
  void showLevelEnd(int tickCount);
  void fadeCover(int tickCount);
  void runTransitions(int tickNumber, int tickCount);
  void record(bool left, bool right, int scoreBefore);

  void startOutro();
  void renderIntro(int tickNumber, float fraction);
  void release();
  void renderTimeUp(int tickNumber, float fraction);

  std::unique_ptr<Playfield> level;
  kestrune::IFloat timeUpY;
  LevelSounds* sounds = nullptr;
  std::unique_ptr<kestrune::DistortionMesh> meshes[2];
  const kestrune::Parcel* mainParcel = nullptr;
  kestrune::IFloat fade;
  ButtonLatch buttons;
  int fadeInEnd = -1;
  bool endShown = false;
  bool outroShown = false;
  LevelArt* art = nullptr;
  std::unique_ptr<LevelIntro> levelIntro;
  std::unique_ptr<Hud> display;
  kestrune::IFloat introY;
  int pointerX = 0;
  int pointerY = 0;
  std::unique_ptr<PlayRecorder> playRecorder;
  std::unique_ptr<LevelOutro> levelOutro;

  GameplayArt pictures;
  std::unique_ptr<LevelEffects> effects;
  std::unique_ptr<FrameSetDrawer> drawer;
  std::unique_ptr<ManagerSounds> ownSounds;
  LevelSounds* injectedSounds = nullptr;
  bool introPending = false;  // the dive intro runs; the music starts when it ends
};

}  // namespace brinzel
