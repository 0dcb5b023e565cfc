#pragma once

#include <array>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "common/IFloat.h"
#include "common/Rectangle2D.h"
#include "gameplay/BonusListener.h"
#include "common/EaseOutQuadInterpolator16.h"

namespace kestrune {
class FrameSet;
}

namespace brinzel {

class BubbleField;
class ShotManager;
class SpriteDrawer;
struct GameplayArt;

// A collected weapon's icon orbiting the submarine.
struct WeaponIndicator {
  float vx = 0.0f, vy = 0.0f, x = 0.0f, y = 0.0f;
  int expiry = -1;  // tick at which it is gone; -1 while its weapon has shots
  kestrune::IFloat alphaAnim, xAnim, yAnim;
  int age = 0;
  const kestrune::FrameSet* picture = nullptr;
};

struct WeaponSlot {
  int count = 0;  // shots left, -1 unlimited
  int cooldown = 1;
  std::string name;
  WeaponIndicator* indicator = nullptr;
};

struct SlowdownRing {
  float scale = 1.0f;
  kestrune::IFloat scaleAnim;
  float x = 0.0f, y = 0.0f;
  float alpha = 1.0f;
  kestrune::IFloat alphaAnim;
  int age = 0;
};

// The player's submarine: chases the pointer, fires on button edges from its
// weapon queue, is destroyed and rises back while spare lives remain.
class Submarine : public BonusListener {
public:
  Submarine(BubbleField* field, ShotManager* shots, const GameplayArt* art, int lives);
  ~Submarine() override;

  void onBonusCollected(const std::string& name, Bonus* bonus) override;
  void onBonusExpired(const std::string& name) override;

  void control(int targetX, int targetY, bool left, bool right);
  void update(int now);
  void render(SpriteDrawer& drawer, int tickNumber, float fraction) const;
  kestrune::Rectangle2D bounds() const { return kestrune::Rectangle2D(y - 28, x - 17, y + 28, x + 17); }
  void hit();
  // The instruction screen's demonstration: placed at (px, py) at once, then
  // steered with steerDemo instead of control, moving even while it rises.
  void placeForDemo(int px, int py);
  void steerDemo(int tx, int ty, bool fire);

  const std::vector<std::unique_ptr<WeaponIndicator>>& indicatorList() const { return indicators; }
  const std::vector<std::unique_ptr<SlowdownRing>>& ringList() const { return rings; }
  const std::list<WeaponSlot>& queue() const { return weaponQueue; }
  float tiltValue() const { return tilt; }

  bool destroyed = false;
  bool blinking = false;
  bool levelOver = false;
  bool demo = false;
  int x = 368;
  int y = 0;
  int lives;
  bool respawning = true;
  int invulnerable = 0;

private:
  void move();
  void fire(int now);

  std::vector<std::unique_ptr<WeaponIndicator>> indicators;
  std::vector<std::unique_ptr<SlowdownRing>> rings;
  int ringTimer = 0;
  bool slowdownActive = false;
  BubbleField* field;
  const GameplayArt* art;
  ShotManager* shots;
  const kestrune::FrameSet* picture = nullptr;
  int xFixed = 0, yFixed = 0, prevX = 0, prevY = 0;
  float indicatorPhase = 0.0f;
  int targetX = 368, targetY = 0;
  bool fireLeft = false, fireRight = false, leftHeld = false, rightHeld = false;
  int fireCooldown = 10;
  int tiltIndex = 0;
  float tilt = 0.0f;
  std::array<float, 8> tiltHistory{};
  kestrune::IFloat xAnim, yAnim;
  bool snap = true;
  int explosionTimer = 5;
  int riseTimer = 19;
  std::list<WeaponSlot> weaponQueue;
  kestrune::EaseOutQuadInterpolator16 rise{0, 0x10000, 19};
  WeaponSlot standard{-1, 10, "normal", nullptr};
  WeaponSlot current{0, 1, "", nullptr};
};

}  // namespace brinzel
