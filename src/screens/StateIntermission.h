#pragma once

#include <memory>

#include "screens/State.h"

namespace kestrune {
class ParticleSystem;
class WaterMesh;
}  // namespace kestrune

namespace brinzel {

class LevelArt;
class LevelSign;
class Scoreboard;
class SeaMap;

// Between two levels: the surfaced submarine before the sea map, the next
// level's sign dropping into the water, and after five seconds the results
// panel. A left click brings the panel up early or ends its countdown. The
// sign and the water mesh under it go on to the next level with the
// progress record.
class StateIntermission : public State {
public:
  explicit StateIntermission(kestrune::IGame* app);
  ~StateIntermission() override;

  void enter() override;
  void downloadFinished() override;
  void leave() override;
  void tick(int tickNumber) override;
  void render(int tickNumber, float fraction) override;
  void buttonDown(int button) override;
  void buttonUp(int button) override;

  Scoreboard* scoreboard() const { return panel.get(); }
  SeaMap* seaMap() const { return map.get(); }
  kestrune::ParticleSystem* particleSystem() const { return particles.get(); }

private:
  LevelSign* sign() const;
  kestrune::WaterMesh* mesh() const;

  bool fired = false;
  std::unique_ptr<SeaMap> map;
  LevelArt* art = nullptr;
  std::unique_ptr<kestrune::ParticleSystem> particles;
  std::unique_ptr<Scoreboard> panel;
  bool buttons[2] = {false, false};
  bool leftHeld = false;
};

}  // namespace brinzel
