#pragma once

#include <memory>

#include "common/IFloat.h"
#include "gameplay/BonusListener.h"
#include "gameplay/GameplayArt.h"
#include "screens/LevelTable.h"
#include "screens/State.h"

namespace kestrune {
class DistortionMesh;
class EaseOutQuadInterpolator16;
class Parcel;
class ParticleSystem;
class Random;
}  // namespace kestrune

namespace brinzel {

class ManagerSounds;

class BonusManager;
class BubbleField;
class EelManager;
class EffectSink;
class FrameSetDrawer;
class Hud;
class LevelArt;
class LevelIntro;
class LevelOutro;
class LevelSounds;
class PlayRecorder;
class ShotManager;
class Submarine;

// One level per entry: builds the world from the level table and the level
// art, spawns the eels in waves, feeds the pointer to the submarine, keeps
// score and the game clock, decides the end and asks for the next screen.
class StateGame : public State, public BonusListener {
public:
  static constexpr int spawnStart = 90;  // the first wave comes in the tick after this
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

  void onBonusCollected(const std::string& name, Bonus* bonus) override;
  void onBonusExpired(const std::string&) override {}

  // Plays through sounds instead of the application's sound manager (tests).
  void useSounds(LevelSounds* sounds) { injectedSounds = sounds; }

  // Read by tests and the screenshots.
  EelManager* eels() const { return eelManager.get(); }
  BonusManager* bonuses() const { return bonusManager.get(); }
  BubbleField* field() const { return bubbleField.get(); }
  ShotManager* shots() const { return shotManager.get(); }
  Submarine* submarine() const { return sub.get(); }
  PlayRecorder& recorder() const { return *playRecorder; }
  LevelIntro* intro() const { return levelIntro.get(); }
  LevelOutro* outro() const { return levelOutro.get(); }
  const Hud* hud() const { return display.get(); }
  int ticks() const { return tickCount; }
  int currentScore() const { return score; }
  int spawnedEels() const { return eelsSpawned; }
  int stepInterval() const { return stepNow; }
  int levelMultiplier() const { return multiplier; }
  int endAt() const { return endTick; }
  bool isLevelOver() const { return levelOver; }
  bool isLost() const { return lost; }
  bool isFinished() const { return finished; }
  float timeUpBannerY() const { return timeUpY.value(); }

  LevelTable levels;
  int levelCount = LevelTable::levelCount;

private:

  const LevelSpec& levelRow() const;
  void spawnWaves();
  void stepTheRamp();
  void endLevel();
  void renderIntro(int tickNumber, float fraction);
  void release();
  void renderTimeUp(int tickNumber, float fraction);
  std::uint32_t nextSeed();

  bool levelOver = false;
  kestrune::IFloat timeUpY;
  std::unique_ptr<BonusManager> bonusManager;
  std::unique_ptr<kestrune::Random> random;
  std::unique_ptr<BubbleField> bubbleField;
  std::unique_ptr<ShotManager> shotManager;
  std::unique_ptr<kestrune::ParticleSystem> particles;
  LevelSounds* sounds = nullptr;
  std::unique_ptr<Submarine> sub;
  std::unique_ptr<kestrune::DistortionMesh> meshes[2];
  const kestrune::Parcel* mainParcel = nullptr;
  std::unique_ptr<kestrune::EaseOutQuadInterpolator16> stepRamp;
  kestrune::IFloat fade;
  bool buttons[2] = {false, false};
  bool firstWavePending = false;
  bool lowTimeWarned = false;
  int stepBase = 0;
  int stepNow = 0;
  int fadeInEnd = -1;
  int eelsSpawned = 0;
  int endDelay = 0;
  std::unique_ptr<EelManager> eelManager;
  LevelArt* art = nullptr;
  std::unique_ptr<LevelIntro> levelIntro;
  std::unique_ptr<Hud> display;
  kestrune::IFloat introY;
  int multiplier = 0x10000;
  int endTick = -1;
  int tickCount = 0;
  int score = 0;
  int pointerX = 0;
  int pointerY = 0;
  int spawnStartTick = spawnStart;
  bool lost = false;
  bool finished = false;
  std::unique_ptr<PlayRecorder> playRecorder;
  std::unique_ptr<LevelOutro> levelOutro;

  GameplayArt pictures;
  std::unique_ptr<EffectSink> effects;
  std::unique_ptr<FrameSetDrawer> drawer;
  std::unique_ptr<ManagerSounds> ownSounds;
  LevelSounds* injectedSounds = nullptr;
  bool introPending = false;  // the dive intro runs; the music starts when it ends
};

}  // namespace brinzel
