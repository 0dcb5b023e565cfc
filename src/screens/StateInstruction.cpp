/*
 * Leads the player through two pages of instructions and on to the next screen; phase decides what
 * a tick and a frame do. enter() builds a small live field with its own effects, which demoStep()
 * drives from tickCounter and renderPageOne() draws while phase is 0. A click or the time limit
 * turns to phase 1, where the play button or a second limit starts phase 2, which fades the page
 * and the title music together. Drawing changes nothing but the hover flag.
 */
#include "screens/StateInstruction.h"

#include <cmath>

#include "text/I18n.h"
#include "audio_input/SoundManager.h"
#include "common/Rectangle2D.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/LevelObjects.h"
#include "gameplay/ShotManager.h"
#include "gameplay/Submarine.h"
#include "gameplay/draw/DeviceEelRenderer.h"
#include "gameplay/draw/FrameSetDrawer.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/ParticleSystem.h"
#include "render/Text.h"
#include "screens/GameProgress.h"
#include "screens/LevelArt.h"
#include "screens/LevelEffects.h"
#include "screens/LevelSounds.h"
#include "screens/ManagerSounds.h"
#include "screens/IGame.h"

namespace brinzel {
namespace {

using kestrune::DrawParams;

// Constant seeds give the demonstration the same start on each visit.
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

// Arms the ramp without touching value or anim; the next update() writes fromValue. ticks must not
// be 0, because update() divides by it.
void StateInstruction::LinearFader::start(float fromValue, float toValue, int ticks) {
  from = fromValue;
  to = toValue;
  total = remaining = ticks;
}

void StateInstruction::LinearFader::update() {
  // A ramp of n ticks takes n + 1 updates, since both ends are written. After start(1, 0, 15) the
  // first update has k = 0 and gives 1; the sixteenth has k = 1, gives 0 and leaves remaining at
  // -1, which is how tick() sees that the fade is over. A fader that was never started has total
  // -1 and keeps its value.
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
  // Set by hand because no ramp runs while page 2 is being read, yet value and anim must already
  // say 1.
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
  // Drops presses latched earlier, which could otherwise turn page 1 on the first tick.
  buttons.clear();
  demo.reset();  // a page entered twice keeps nothing of the first
  // Has to exist before buildDemo(), which passes the effects' sink to the demonstration along
  // with sounds and pictures.
  effects = std::make_unique<LevelEffects>(art);
  buildDemo(*app->progress());
  drawer = std::make_unique<FrameSetDrawer>();

  active = true;
  // tickCounter starts at 0, so the length of the page is also its end tick. The counter never
  // equals -1, which therefore switches a limit off.
  pageOneEnd = pageTicks;
  pageTwoEnd = -1;
  tickCounter = 0;
  phase = 0;
  resetFaders();
  pageOneFade.start(0.0f, 1.0f, fadeTicks);
  pressedNow = overPlay = false;
}

// A small field to the right of the text, one eel and the submarine.
void StateInstruction::buildDemo(const GameProgress& progress) {
  LevelObjects::Layout layout;
  layout.columns = layout.rows = 10;
  kestrune::Rectangle2D area;  // cells centred from (350, 80)
  area.x = 350;
  area.y = 80;
  area.width = 76;
  area.height = 80;
  layout.area = area;
  layout.density = demoDensity;
  layout.stepInterval = 10;
  layout.lives = progress.lives;
  layout.powerUpsSpawned = progress.powerUpsSpawned;
  layout.demo = true;
  layout.eelPopups = false;
  layout.bonusSeed = bonusSeed;
  layout.fieldSeed = fieldSeed;
  layout.eelSeed = eelSeed;
  demo = std::make_unique<LevelObjects>(layout, LevelObjects::Outlets{sounds, &pictures, effects->sink()}, nullptr);

  kestrune::Graphics2D* graphics = app->graphics();
  if (graphics != nullptr && art != nullptr) {
    // Without graphics or art the eels get no mesh renderer here. The callback holds the
    // application pointer, not this screen, and asks for the patterns when it is called rather
    // than now.
    demo->eels()->setMeshRenderer(std::make_unique<DeviceEelRenderer>(graphics->renderDevice(), *graphics, pictures.eel,
                                                                      [game = app] { return game->eelPatterns(); }));
  }
  demo->submarine()->placeForDemo(500, 400);
  demo->eels()->spawnEel(2, 8, 5);
}

// Null before enter() and after leave(), when there is no demonstration; the same goes for the two
// accessors below.
Submarine* StateInstruction::submarine() const { return demo ? demo->submarine() : nullptr; }

EelManager* StateInstruction::eels() const { return demo ? demo->eels() : nullptr; }

ShotManager* StateInstruction::shots() const { return demo ? demo->shots() : nullptr; }

bool StateInstruction::pointerOverPlay() const {
  // Both edges count: 255 by 57 pixels centred on (368, 510), the point at which renderPageTwo()
  // draws the button.
  return pointerX >= 241 && pointerX <= 495 && pointerY >= 482 && pointerY <= 538;
}

void StateInstruction::buttonDown(int button) { buttons.press(button); }

void StateInstruction::buttonUp(int button) { buttons.release(button); }

void StateInstruction::tick(int) {
  // Every press counts once, however short: a tap that began and ended
  // since the last tick as well as a button still held.
  pressedNow = buttons.pressedSinceTick(0);
  buttons.tickDone();
  // Where the pointer is now: the loop may tick with no frame drawn since
  // it moved.
  overPlay = pointerOverPlay();

  // One phase per tick: the click that turns page 1 must not also press
  // the play button under it.
  switch (phase) {
    case 0:
      // Equality is enough, as the counter rises by exactly one per tick. With no click, page 1
      // turns when the count is 450 and page 2 ends at 900.
      if (pressedNow || tickCounter == pageOneEnd) {
        phase = 1;
        pageOneEnd = -1;
        pageTwoEnd = tickCounter + pageTicks;
        pageTwoShown.reset(1.0f);
        app->sceneReached(kestrune::GameScene::instructions, 2);
      }
      // Still runs on the tick that turns the page; after that the demonstration stands still and
      // is no longer drawn.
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
      // First reached on the tick after the click. The sixteenth tick of this phase writes 0,
      // stops the music and asks for the next screen.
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
  BonusManager& bonuses = *demo->bonuses();
  EelManager& eelManager = *demo->eels();
  ShotManager& shotManager = *demo->shots();
  Submarine& sub = *demo->submarine();
  shotManager.update(tickCounter, eelManager.baseInterval);
  demo->field()->animate();
  // Swings the target between 420 and 580, a full cycle taking about 126 ticks: tick 0 gives 500,
  // tick 31 gives 579 after truncation.
  const int targetX = static_cast<int>(std::sin(tickCounter / 20.0) * 80.0 + 500.0);
  sub.steerDemo(targetX, 400, tickCounter == demoShotTick);
  // As in a level: a submarine blown up by a depth charge picks nothing up
  // until it is back.
  if (!sub.destroyed) {
    for (Bonus* bonus : bonuses.overlapping(sub.bounds())) bonuses.collect(bonus);
  }
  sub.update(tickCounter);
  eelManager.checkHits();
  shotManager.checkCells();
  eelManager.update();
  bonuses.update(tickCounter);
  effects->particles().update(tickCounter);
}

void StateInstruction::render(int, float fraction) {
  // Worked out again for drawing, so the highlight follows the pointer between ticks; tick() takes
  // its own reading for the click.
  overPlay = pointerOverPlay();
  if (art == nullptr) return;
  if (art->introScreen != nullptr) art->introScreen->draw(at(0, 0, 1.0f));
  if (phase == 0) {
    renderPageOne(fraction);
  } else {
    renderPageTwo(fraction);
  }
}

void StateInstruction::renderPageOne(float fraction) {
  kestrune::ParticleSystem& particles = effects->particles();
  particles.drawBack(tickCounter, fraction);
  demo->field()->render(*drawer);
  demo->eels()->render(*drawer, fraction);
  if (art->introOverpiece != nullptr) {
    DrawParams p = at(412, 0, 1.0f);
    p.depth = 0.0f;
    art->introOverpiece->draw(p);
  }
  demo->bonuses()->render(*drawer, fraction);
  demo->submarine()->render(*drawer, tickCounter, fraction);
  demo->shots()->render(*drawer, fraction);
  particles.drawFront(tickCounter, fraction);

  const float p1 = pageOneFade.anim.at(fraction);
  if (art->largeFont != nullptr) {
    kestrune::drawInWidth(text("instructions_title"), 244, at(76, 220, p1), *art->largeFont, true);
  }
  if (art->mediumFont != nullptr) {
    kestrune::drawWrapped(at(76, 260, p1), *art->mediumFont, text("instructions_1"), 244);
    // Whole seconds, rounded down: a count of 30 gives (450 - 30) / 30 = 14, and from 421 on it
    // reads 0.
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
    // The black copy, one pixel right and down, goes first so that the text lands on top of it.
    shadow.red = shadow.green = shadow.blue = 0.0f;
    kestrune::drawInWidth(text("btn_play"), 256, shadow, *art->largeFont, true);
    kestrune::drawInWidth(text("btn_play"), 256, at(240, 517, p2), *art->largeFont, true);
  }
}

void StateInstruction::drawIcon(const kestrune::FrameSet* icon, const char* label, int x, int y, float scale,
                                float alpha) {
  if (icon != nullptr) {
    DrawParams p = at(static_cast<float>(x), static_cast<float>(y), alpha);
    // Steps one frame per tick and wraps: with 12 frames, tick 30 shows frame 6. An empty set
    // takes frame 0 instead of dividing by zero.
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
  // The demonstration's objects before the effects they send to.
  demo.reset();
  effects.reset();
  drawer.reset();
}

}  // namespace brinzel
