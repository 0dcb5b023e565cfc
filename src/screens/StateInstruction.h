#pragma once

#include <array>
#include <memory>
#include <string>

#include "common/IFloat.h"
#include "gameplay/GameplayArt.h"
#include "screens/ButtonLatch.h"
#include "screens/State.h"

namespace kestrune {
class FrameSet;
}  // namespace kestrune

namespace brinzel {

class EelManager;
class LevelArt;
class LevelEffects;
class LevelObjects;
class LevelSounds;
class ManagerSounds;
class ShotManager;
class SpriteDrawer;
class Submarine;
struct GameProgress;

// The two pages before the first level: a live demonstration beside the
// instructions, then the power-ups and the play button. The title music
// fades out as the player leaves.
class StateInstruction : public State {
public:
  static constexpr int pageTicks = 450;  // each page gives way by itself after this
  static constexpr int fadeTicks = 15;
  static constexpr int demoShotTick = 310;

  // A straight ramp from one value to another over a number of updates; its
  // IFloat is what gets drawn.
  struct LinearFader {
    void start(float fromValue, float toValue, int ticks);
    void update();

    kestrune::IFloat anim;
    float value = 0.0f;
    int remaining = -1;
    int total = -1;
    float from = 0.0f;
    float to = 0.0f;
  };

  explicit StateInstruction(kestrune::IGame* app);
  ~StateInstruction() override;

  void enter() override;
  void downloadFinished() override { enter(); }
  void leave() override;
  void tick(int tickNumber) override;
  void render(int tickNumber, float fraction) override;
  void buttonDown(int button) override;
  void buttonUp(int button) override;
  void setPointer(int x, int y) override {
    pointerX = x;
    pointerY = y;
  }

  // Plays through sounds instead of the application's sound manager (tests).
  void useSounds(LevelSounds* sounds) { injectedSounds = sounds; }

  int page() const { return phase; }
  int ticks() const { return tickCounter; }
  int secondsLeftOnPageOne() const { return (pageOneEnd - tickCounter) / 30; }
  const LinearFader& pageOneFader() const { return pageOneFade; }
  const LinearFader& pageTwoFader() const { return pageTwoFade; }
  bool isOverPlay() const { return overPlay; }
  Submarine* submarine() const;
  EelManager* eels() const;
  ShotManager* shots() const;

private:
  void resetFaders();
  void buildDemo(const GameProgress& progress);
  void demoStep();
  bool pointerOverPlay() const;
  void renderPageOne(float fraction);
  void renderPageTwo(float fraction);
  void drawIcon(const kestrune::FrameSet* icon, const char* label, int x, int y, float scale, float alpha);

  bool pressedNow = false;
  int phase = 0;  // 0 page 1, 1 page 2, 2 leaving
  std::unique_ptr<LevelEffects> effects;
  // The demonstration's field; collecting in it has no effect.
  std::unique_ptr<LevelObjects> demo;
  std::unique_ptr<SpriteDrawer> drawer;
  std::unique_ptr<ManagerSounds> ownSounds;
  LevelSounds* injectedSounds = nullptr;
  LevelSounds* sounds = nullptr;
  LevelArt* art = nullptr;
  GameplayArt pictures;
  int pointerX = 0;
  int pointerY = 0;
  int pageOneEnd = -1;
  int pageTwoEnd = -1;
  kestrune::IFloat pageTwoShown;
  LinearFader pageOneFade;
  LinearFader pageTwoFade;
  int tickCounter = 0;
  // A quick click, down and up between two ticks, still turns a page.
  ButtonLatch buttons;
  bool overPlay = false;
};

}  // namespace brinzel
