#include "screens/StateInstruction.h"

#include <cmath>

#include "audio_input/I18n.h"
#include "audio_input/SoundManager.h"
#include "common/Rectangle2D.h"
#include "gameplay/Bonus.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/ShotManager.h"
#include "gameplay/Submarine.h"
#include "gameplay/draw/DeviceEelRenderer.h"
#include "gameplay/draw/FrameSetDrawer.h"
#include "gameplay/draw/ParticleEffects.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/ParticleSystem.h"
#include "render/Text.h"
#include "screens/LevelArt.h"
#include "screens/LevelSounds.h"
#include "screens/ManagerSounds.h"
#include "screens/IGame.h"

namespace brinzel {
namespace {

using kestrune::DrawParams;

constexpr std::uint32_t bonusSeed = 790415;
constexpr std::uint32_t fieldSeed = 111111;
constexpr std::uint32_t eelSeed = 87;
// The demonstration's row of the level table: no extra fill.
constexpr int demoDensity = 0;

std::string text(const char* id) { return kestrune::I18n::instance().lookup(id); }

DrawParams at(float x, float y, float alpha) {
  DrawParams p;
  p.x = x;
  p.y = y;
  p.alpha = alpha;
  return p;
}

}  // namespace

void StateInstruction::LinearFader::start(float fromValue, float toValue, int ticks) {
  from = fromValue;
  to = toValue;
  total = remaining = ticks;
}

void StateInstruction::LinearFader::update() {
  if (remaining >= 0 && total != -1) {
    const float k = static_cast<float>(total - remaining) / static_cast<float>(total);
    remaining -= 1;
    value = (1.0f - k) * from + k * to;
  }
  anim.set(value);
}

StateInstruction::StateInstruction(kestrune::IGame* app) : State(app, 1) { resetFaders(); }

// Page 1 fades in from nothing; page 2 stands at full until it is left.
void StateInstruction::resetFaders() {
  pageOneFade = LinearFader{};
  pageTwoFade = LinearFader{};
  pageTwoFade.value = 1.0f;
  pageTwoFade.anim.reset(1.0f);
  pageTwoFade.from = 1.0f;
}

StateInstruction::~StateInstruction() = default;

void StateInstruction::enter() {
  art = app->levelArt();
  pictures = art != nullptr ? art->gameplayArt() : GameplayArt{};
  if (injectedSounds != nullptr) {
    sounds = injectedSounds;
  } else {
    ownSounds = std::make_unique<ManagerSounds>(app->soundManager());
    sounds = ownSounds.get();
  }
  buttons = {false, false};
  GameProgress& progress = *app->progress();

  particles = std::make_unique<kestrune::ParticleSystem>();
  if (art != nullptr) {
    particles->registerPicture("bubble", art->bubble);
    particles->registerPicture("bone", art->bone);
    particles->registerPicture("scale", art->scale);
    particles->registerPicture("sparkle", art->sparkle);
    particles->registerPicture("explosion", art->explosion);
    particles->registerPicture("trails", art->torpedoTrail);
    particles->registerPicture("spike_explosion", art->spikeExplosion);
  }
  effects = std::make_unique<ParticleEffects>(*particles);

  bonusManager = std::make_unique<BonusManager>(sounds, &pictures, effects.get(), progress.powerUpsSpawned, bonusSeed);
  bonusManager->addListener(this);

  // A small field to the right of the text: cells centred from (350, 80).
  kestrune::Rectangle2D area;
  area.x = 350;
  area.y = 80;
  area.width = 76;
  area.height = 80;
  bubbleField = std::make_unique<BubbleField>(10, 10, &area, bonusManager.get(), demoDensity, fieldSeed,
                                              pictures.bubble, pictures.bone);

  shotManager = std::make_unique<ShotManager>(effects.get(), bubbleField.get(), sounds, &pictures);
  eelManager = std::make_unique<EelManager>(true, bonusManager.get(), &pictures, sounds, effects.get(),
                                            bubbleField.get(), shotManager.get(), eelSeed);
  eelManager->multiplier = 0x10000;
  eelManager->baseInterval = 10;
  shotManager->setEels(eelManager.get());
  kestrune::Graphics2D* graphics = app->graphics();
  if (graphics != nullptr && art != nullptr) {
    eelManager->setMeshRenderer(std::make_unique<DeviceEelRenderer>(graphics->renderDevice(), *graphics, pictures.eel));
  }

  sub = std::make_unique<Submarine>(bubbleField.get(), shotManager.get(), &pictures, progress.lives);
  sub->placeForDemo(500, 400);
  bonusManager->addListener(sub.get());
  bonusManager->setSubmarine(sub.get());
  bonusManager->setShots(shotManager.get());

  eelManager->spawnEel(2, 8, 5);
  drawer = std::make_unique<FrameSetDrawer>();

  active = true;
  pageOneEnd = pageTicks;
  pageTwoEnd = -1;
  tickCounter = 0;
  phase = 0;
  resetFaders();
  pageOneFade.start(0.0f, 1.0f, fadeTicks);
  pressedNow = leftWasDown = overPlay = false;
}

void StateInstruction::buttonDown(int button) {
  if (button == 0 || button == 1) buttons[static_cast<std::size_t>(button)] = true;
}

void StateInstruction::buttonUp(int button) {
  if (button == 0 || button == 1) buttons[static_cast<std::size_t>(button)] = false;
}

void StateInstruction::tick(int) {
  if (buttons[0] && !leftWasDown) pressedNow = true;
  leftWasDown = buttons[0];

  // One phase per tick: the click that turns page 1 must not also press
  // the play button under it.
  switch (phase) {
    case 0:
      if (pressedNow || tickCounter == pageOneEnd) {
        phase = 1;
        pageOneEnd = -1;
        pageTwoEnd = tickCounter + pageTicks;
        pageTwoShown.reset(1.0f);
        app->sceneReached(kestrune::GameScene::instructions, 2);
      }
      demoStep();
      break;
    case 1:
      if ((overPlay && pressedNow) || tickCounter == pageTwoEnd) {
        phase = 2;
        pageTwoEnd = -1;
        pageTwoFade.start(1.0f, 0.0f, fadeTicks);
      }
      break;
    default:
      pageTwoFade.update();
      sounds->setVolume("intro", pageTwoFade.value);
      if (pageTwoFade.remaining < 0) {
        sounds->stop("intro");
        app->nextState();
      }
      break;
  }
  tickCounter += 1;
  pressedNow = false;
}

void StateInstruction::demoStep() {
  pageOneFade.update();
  shotManager->update(tickCounter, eelManager->baseInterval);
  bubbleField->animate();
  const int targetX = static_cast<int>(std::sin(tickCounter / 20.0) * 80.0 + 500.0);
  sub->steerDemo(targetX, 400, tickCounter == demoShotTick);
  // As in a level: a submarine blown up by a depth charge picks nothing up
  // until it is back.
  if (!sub->destroyed) {
    for (Bonus* bonus : bonusManager->overlapping(sub->bounds())) bonusManager->collect(bonus);
  }
  sub->update(tickCounter);
  eelManager->checkHits();
  shotManager->checkCells();
  eelManager->update();
  bonusManager->update(tickCounter);
  particles->update(tickCounter);
}

void StateInstruction::render(int, float fraction) {
  overPlay = pointerX >= 241 && pointerX <= 495 && pointerY >= 482 && pointerY <= 538;
  if (art == nullptr) return;
  if (art->introScreen != nullptr) art->introScreen->draw(at(0, 0, 1.0f));
  if (phase == 0) {
    renderPageOne(fraction);
  } else {
    renderPageTwo(fraction);
  }
}

void StateInstruction::renderPageOne(float fraction) {
  particles->drawBack(tickCounter, fraction);
  bubbleField->render(*drawer);
  eelManager->render(*drawer, fraction);
  if (art->introOverpiece != nullptr) {
    DrawParams p = at(412, 0, 1.0f);
    p.depth = 0.0f;
    art->introOverpiece->draw(p);
  }
  bonusManager->render(*drawer, fraction);
  sub->render(*drawer, tickCounter, fraction);
  shotManager->render(*drawer, fraction);
  particles->drawFront(tickCounter, fraction);

  const float p1 = pageOneFade.anim.at(fraction);
  if (art->largeFont != nullptr) {
    kestrune::drawInWidth(text("instructions_title"), 244, at(76, 220, p1), *art->largeFont, true);
  }
  if (art->mediumFont != nullptr) {
    kestrune::drawWrapped(at(76, 260, p1), *art->mediumFont, text("instructions_1"), 244);
    kestrune::drawWrapped(at(76, 440, p1), *art->mediumFont,
                          kestrune::I18n::instance().formatCount("instructions_1_time", secondsLeftOnPageOne()), 400);
  }
}

void StateInstruction::renderPageTwo(float fraction) {
  const float p2 = pageTwoFade.anim.at(fraction);
  if (art->largeFont != nullptr) {
    kestrune::drawInWidth(text("instructions_title"), 580, at(76, 210, p2), *art->largeFont, true);
  }
  if (art->mediumFont != nullptr) {
    kestrune::drawWrapped(at(76, 248, p2), *art->mediumFont, text("instructions_2"), 580);
    kestrune::drawInWidth(text("good_powerup"), 200, at(176, 310, p2), *art->mediumFont, true);
    kestrune::drawInWidth(text("bad_powerup"), 180, at(500, 310, p2), *art->mediumFont, true);
  }

  drawIcon(pictures.cursorSpike, "spike_shot", 82, 340, 1.0f, p2);
  drawIcon(pictures.cursorHeavy, "heavy_shot", 82, 390, 1.0f, p2);
  drawIcon(pictures.cursorSlowdown, "extra_time", 82, 440, 1.0f, p2);
  drawIcon(pictures.cursorShark, "shark_shot", 266, 340, 1.0f, p2);
  drawIcon(pictures.seashells[0], "seashell", 266, 390, 1.0f, p2);
  drawIcon(pictures.depthCharge, "depthcharge", 484, 340, 1.0f, p2);
  drawIcon(pictures.vortex, "vortex", 484, 390, 0.5f, p2);

  if (art->introButton != nullptr) art->introButton->draw(at(368, 510, overPlay ? p2 : p2 * 0.75f));
  if (art->largeFont != nullptr) {
    DrawParams shadow = at(241, 518, p2);
    shadow.red = shadow.green = shadow.blue = 0.0f;
    kestrune::drawInWidth(text("btn_play"), 256, shadow, *art->largeFont, true);
    kestrune::drawInWidth(text("btn_play"), 256, at(240, 517, p2), *art->largeFont, true);
  }
}

void StateInstruction::drawIcon(const kestrune::FrameSet* icon, const char* label, int x, int y, float scale,
                                float alpha) {
  if (icon != nullptr) {
    DrawParams p = at(static_cast<float>(x), static_cast<float>(y), alpha);
    p.frame = icon->frameCount() > 0 ? tickCounter % icon->frameCount() : 0;
    p.scaleX = p.scaleY = scale;
    icon->draw(p);
  }
  if (art->smallFont != nullptr) {
    kestrune::drawWrapped(at(static_cast<float>(x + 34), static_cast<float>(y + 5), alpha), *art->smallFont,
                          text(label), 134);
  }
}

void StateInstruction::leave() {
  // Users first: the eels and the submarine hold the managers and the field.
  sub.reset();
  eelManager.reset();
  shotManager.reset();
  bubbleField.reset();
  bonusManager.reset();
  effects.reset();
  particles.reset();
  drawer.reset();
}

}  // namespace brinzel
