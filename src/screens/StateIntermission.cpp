/*
 * Plays the scene between two levels, with the results panel deciding when it ends. enter() builds
 * the parts; tick() updates them, turns a held left button into requests to the panel, and asks
 * for the next state once the panel is done. The sign and the water mesh are owned by the progress
 * record and so outlive leave(), which frees the rest. Without a panel, ticks and frames do
 * nothing.
 */
#include "screens/StateIntermission.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/ParticleSystem.h"
#include "render/WaterMesh.h"
#include "screens/DrawFrame.h"
#include "screens/GameProgress.h"
#include "screens/LevelArt.h"
#include "screens/LevelSign.h"
#include "screens/Scoreboard.h"
#include "screens/SeaMap.h"
#include "screens/IGame.h"

namespace brinzel {

StateIntermission::StateIntermission(kestrune::IGame* app) : State(app, 3) {}

StateIntermission::~StateIntermission() = default;

LevelSign* StateIntermission::sign() const { return app->progress()->levelSign.get(); }

kestrune::WaterMesh* StateIntermission::mesh() const { return app->progress()->transitionMesh.get(); }

void StateIntermission::enter() {
  art = app->levelArt();
  buttons[0] = buttons[1] = false;
  leftHeld = false;
  GameProgress& progress = *app->progress();

  // The map gets a bare pointer to this, so it is made first and leave() frees it after the map.
  particles = std::make_unique<kestrune::ParticleSystem>();
  particles->registerPicture("volcano", art ? art->volcanoBlast : nullptr);
  particles->registerPicture("smoke", art ? art->factorySmoke : nullptr);
  particles->registerPicture("fish", art ? art->fishJump : nullptr);
  map = std::make_unique<SeaMap>(progress.level + 1, particles.get(), art);

  kestrune::Graphics2D* graphics = app->graphics();
  auto water = std::make_unique<kestrune::WaterMesh>(64, 64, graphics ? &graphics->drawBuffer() : nullptr,
                                                     art ? art->floatShadow : nullptr, 8, 8);
  water->offsetX = 334.0f;
  water->offsetY = 286.0f;

  panel = std::make_unique<Scoreboard>(&progress, art, 150);
  panel->showTick = 150;

  progress.levelSign = std::make_unique<LevelSign>(&progress, art);
  progress.transitionMesh = std::move(water);
  active = true;
  fired = false;
}

void StateIntermission::downloadFinished() { enter(); }

void StateIntermission::leave() {
  // A sign cut short in its fall counts as landed for whoever reads the progress record next.
  if (LevelSign* s = app->progress()->levelSign.get()) s->landed = true;
  map.reset();
  panel.reset();
  particles.reset();
}

void StateIntermission::tick(int tickNumber) {
  if (!panel) return;
  if (LevelSign* s = sign()) s->update(310);
  panel->update();
  leftHeld = buttons[0];

  if (!panel->countingDown) {
    if (!panel->done && leftHeld && !panel->started) panel->showNow();
  } else if (!panel->done && leftHeld && !panel->fadingOut) {
    panel->requestSkip();
  }
  if (!fired && panel->done) {
    // map and panel are used again below, so the change of screen must not run leave() before this
    // tick returns.
    app->nextState();
    fired = true;
  }
  // The map slides back out to the right while the panel fades out.
  if (map->slideInDone() && panel->started) {
    float x = 1.0f;
    // With 10 ticks left x is 0.5 and the map stands at 0.75 of slideDistance; with none left it
    // is fully out. The floor at 0 matters because x is squared: a negative x would bring the map
    // back in.
    if (panel->fadingOut) x = static_cast<float>(std::max(0, panel->fadeOutEnd - panel->tick)) / 20.0f;
    map->setOffsets(static_cast<int>((1.0f - x * x) * SeaMap::slideDistance), 0);
  }
  map->update(!panel->fadingOut);
  if (kestrune::WaterMesh* water = mesh()) water->update(tickNumber);
}

void StateIntermission::render(int tickNumber, float fraction) {
  if (!panel || art == nullptr) return;
  drawFrame(art->waterSkyGradient, 0, -32.0f, 302.0f, 25.0f);
  map->render(fraction);

  // The submarine bobs on the swell.
  const float bob = std::sin((fraction + static_cast<float>(tickNumber)) / 35.0f) * 7.0f;
  const float subY = static_cast<float>(static_cast<int>(bob + 430.0f));
  drawFrame(art->submarineAnim, 10, 120.0f, subY);
  // bob runs from -7 to 7, so the frame index runs from 0 (0.5 truncated) to 7 (7.5 truncated).
  drawFrame(art->submarineSurface, static_cast<int>(bob * 0.5f + 4.0f), 120.0f, subY);

  LevelSign* s = sign();
  if (s) s->renderSign();
  if (s && s->landed) {
    if (kestrune::WaterMesh* water = mesh()) water->draw();
    if (art->rings != nullptr && art->rings->frameCount() > 0) {
      const int n = art->rings->frameCount();
      const int half = tickNumber / 2;
      // Subtracting a negative number puts the second ring two thirds of a cycle ahead: 12 frames
      // give half + 8.
      const int second = half - static_cast<int>(static_cast<float>(n) * -0.6667f);
      drawFrame(art->rings, ((half % n) + n) % n, 370.0f, 335.0f);
      drawFrame(art->rings, ((second % n) + n) % n, 370.0f, 335.0f);
    }
  }
  if (s) s->renderSplash();
  panel->render(fraction);
}

void StateIntermission::buttonDown(int button) {
  // Other button numbers would index past the two flags.
  if (button == 0 || button == 1) buttons[button] = true;
}

void StateIntermission::buttonUp(int button) {
  if (button == 0 || button == 1) buttons[button] = false;
}

}  // namespace brinzel
