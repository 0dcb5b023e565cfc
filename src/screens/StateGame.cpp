#include "screens/StateGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "text/I18n.h"
#include "audio_input/SoundManager.h"
#include "audio_input/SoundSystem.h"
#include "gameplay/Bonus.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/ShotManager.h"
#include "gameplay/Playfield.h"
#include "gameplay/Submarine.h"
#include "gameplay/draw/DeviceEelRenderer.h"
#include "gameplay/draw/FrameSetDrawer.h"
#include "render/DistortionMesh.h"
#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/ParticleSystem.h"
#include "render/Text.h"
#include "render/WaterMesh.h"
#include "resources/Parcel.h"
#include "screens/GameProgress.h"
#include "screens/Hud.h"
#include "screens/LevelArt.h"
#include "screens/LevelEffects.h"
#include "screens/LevelIntro.h"
#include "screens/LevelOutro.h"
#include "screens/LevelSign.h"
#include "screens/LevelSounds.h"
#include "screens/ManagerSounds.h"
#include "screens/PlayRecorder.h"
#include "screens/RecordedInput.h"
#include "screens/IGame.h"

namespace brinzel {

namespace {

constexpr int introScreenGroup = LevelArt::GroupIntro;
// Taken from Playfield; it serves here both as the tick at which the cover is gone and as the
// divisor of its fade.
constexpr int fadeInTicks = Playfield::coverTicks;

}  // namespace

// The recorder is made here and release does not touch it, so it outlives the single levels.
StateGame::StateGame(kestrune::IGame* app) : State(app, 2), playRecorder(std::make_unique<PlayRecorder>(app)) {}

// Calls release and not leave, so destruction does not reach into the application's progress or
// stop a sound.
StateGame::~StateGame() { release(); }

// The pointer is zeroed only here; a repeated downloadFinished rebuilds the level but keeps the
// pointer's last position.
void StateGame::enter() {
  buttons.clear();
  fadeInEnd = 0;
  pointerX = pointerY = 0;
  downloadFinished();
}

// The order counts: the overlays need the sounds and art, startDive needs the intro, and
// attachDeviceDrawing needs the eels of the finished Playfield.
void StateGame::downloadFinished() {
  leave();  // a level built twice keeps nothing of the first
  useMainParcel();
  takeSoundsAndArt();
  // Zero stands for no level played yet. It is read before buildLevel hands the same progress
  // object to Playfield.
  const bool firstLevel = app->progress()->level == 0;
  buildOverlays(firstLevel);
  if (firstLevel) {
    sounds->play("ingame_loop", 0.5f, 1.0f);
  } else {
    startDive();
  }
  buildLevel();
  if (kestrune::Graphics2D* graphics = app->graphics()) attachDeviceDrawing(*graphics);
  drawer = std::make_unique<FrameSetDrawer>();
  buttons.clear();
  active = true;
}

// The level's pictures and sounds come from the main pack.
void StateGame::useMainParcel() {
  // Without a loaded main pack nothing changes: sound and graphics keep the parcel they had.
  auto found = app->parcels().find("main");
  if (found == app->parcels().end() || !found->second) return;
  mainParcel = found->second.get();
  if (kestrune::SoundSystem::exists()) kestrune::SoundSystem::instance().setParcel(found->second.get());
  if (kestrune::Graphics2D* graphics = app->graphics()) graphics->setParcel(mainParcel);
}

// Injected sounds win over the application's manager. Either way `sounds` only borrows; the
// wrapper belongs to ownSounds.
void StateGame::takeSoundsAndArt() {
  if (injectedSounds) {
    sounds = injectedSounds;
  } else {
    ownSounds = std::make_unique<ManagerSounds>(app->soundManager());
    sounds = ownSounds.get();
  }
  art = app->levelArt();
  pictures = art ? art->gameplayArt() : GameplayArt{};
}

// What is drawn over the level: the dive intro, the outro, the first
// level's cover and the display.
void StateGame::buildOverlays(bool firstLevel) {
  const GameProgress& progress = *app->progress();
  levelIntro = std::make_unique<LevelIntro>(art, sounds);
  levelOutro = std::make_unique<LevelOutro>(sounds, art);
  // The level tick at which the cover is gone, or -1 for no cover, which fadeCover and render test
  // first.
  fadeInEnd = firstLevel ? fadeInTicks : -1;
  fade.reset(1.0f);
  endShown = outroShown = false;
  // The display shows the level's starting score and lives.
  display = std::make_unique<Hud>(&progress, art, progress.score, progress.lives);
}

// A later level begins with the submarine diving in from the map; the music
// waits for the dive to end.
void StateGame::startDive() {
  levelIntro->targetX = 364;
  levelIntro->targetY = 500;
  levelIntro->running = true;
  levelIntro->startTick = 0;
  levelIntro->bandY.reset(322.0f);
  levelIntro->fade.reset(0.0f);
  levelIntro->tick = 0;
  // Must follow the settings above, because introY takes its start from the y that this update
  // leaves. The 11 matches the one in runTransitions.
  levelIntro->update(0);
  introPending = true;
  introY.reset(static_cast<float>(static_cast<int>(levelIntro->y) - 11));
}

// The effects come first, since Playfield is given their sink. It also gets a pointer to the
// member `pictures`, which must therefore not be reassigned while the level lives.
void StateGame::buildLevel() {
  effects = std::make_unique<LevelEffects>(art);
  Playfield::Outlets outlets;
  outlets.sounds = sounds;
  outlets.art = &pictures;
  outlets.effects = effects->sink();
  level = std::make_unique<Playfield>(*app->progress(), levels, levelCount, outlets);
}

// The water's sway over the scene and the eels' ribbons.
void StateGame::attachDeviceDrawing(kestrune::Graphics2D& graphics) {
  const std::size_t levelIndex = static_cast<std::size_t>(app->progress()->level - 1);
  const kestrune::Texture* sway = art ? art->swayTextures[levelIndex % 5] : nullptr;
  for (auto& mesh : meshes) {
    mesh = std::make_unique<kestrune::DistortionMesh>(800, 600, &graphics.drawBuffer(), sway, 48, 48);
    mesh->offsetX = -32.0f;
    mesh->offsetY = -8.0f;
  }
  kestrune::IGame* game = app;
  level->eels()->setMeshRenderer(std::make_unique<DeviceEelRenderer>(graphics.renderDevice(), graphics, pictures.eel,
                                                                     [game] { return game->eelPatterns(); }));
}

// The transition mesh goes only if a level or outro was built. downloadFinished calls this first,
// and on a fresh screen the mesh must survive for the dive intro to carry it down.
void StateGame::leave() {
  if (sounds) sounds->stop("ingame_loop");
  if (level || levelOutro) app->progress()->transitionMesh.reset();
  release();
}

// Leaves `active` alone, which is why tick and render also test the level. ownSounds goes last
// because the overlays and the level were given a pointer to it; `sounds` is nulled so that a
// second leave skips the stop call.
void StateGame::release() {
  levelOutro.reset();
  levelIntro.reset();
  introPending = false;
  for (auto& mesh : meshes) mesh.reset();
  display.reset();
  // The level's objects before the effects they send to.
  level.reset();
  effects.reset();
  drawer.reset();
  sounds = nullptr;
  ownSounds.reset();
}

// Times are in level ticks. A win at tick 1000 gives a move start of 1045 and a fade end of 1050,
// so the two overlap by five ticks.
void StateGame::startOutro() {
  const Submarine& sub = *level->submarine();
  const int now = level->ticks();
  levelOutro->targetX = sub.x;
  levelOutro->targetY = sub.y;
  levelOutro->fadeEnd = now + 50;
  levelOutro->moveStart = now + 45;
  levelOutro->fade.reset(1.0f);
  levelOutro->showing = true;
  levelOutro->reversed = false;
  levelOutro->finalLevel = app->progress()->level == levelCount;
}

void StateGame::tick(int tickNumber) {
  if (!active || !level || level->isFinished()) return;
  // Kept so that record can store the gain of this tick: 1200 before and 1250 after is stored as
  // 50.
  const int scoreBefore = app->progress()->score;
  bool left = buttons.held(0);
  bool right = buttons.held(1);
  buttons.tickDone();
  if (RecordedInput* recorded = app->recordedInput()) {
    // A replay: the recorded tick stands in for the mouse. Past its end the
    // level waits; the core ends the game as the recording did.
    kestrune::ReplayTick input;
    if (!recorded->next(input)) return;
    pointerX = input.x;
    pointerY = input.y;
    // Bit 0 is the left button and bit 1 the right, so 3 holds both.
    left = (input.buttons & 1) != 0;
    right = (input.buttons & 2) != 0;
  }

  // The rules run before the rest because each step below reads the state they leave.
  const Playfield::Outcome outcome = level->tick(pointerX, pointerY, left, right);
  const int tickCount = level->ticks();
  animate(tickCount);
  showLevelEnd(tickCount);
  fadeCover(tickCount);
  runTransitions(tickNumber, tickCount);

  if (outcome == Playfield::Outcome::GameOver) app->gameOver();
  else if (outcome == Playfield::Outcome::NextLevel) app->nextState();
  record(left, right, scoreBefore);
}

// The display, the particles and the water follow the level's tick.
void StateGame::animate(int tickCount) {
  display->score = level->shownScore();
  display->lives = level->shownLives();
  effects->particles().update(tickCount);
  for (auto& mesh : meshes)
    if (mesh) mesh->update(tickCount);
}

// A won level starts its outro; a lost one drops the time-up banner in while
// the music fades.
void StateGame::showLevelEnd(int tickCount) {
  if (level->isWon() && !outroShown) {
    outroShown = true;
    startOutro();
  }
  // An end tick of -1 means the level is still being played.
  const int endTick = level->endAt();
  if (endTick == -1) return;
  if (!endShown) {
    endShown = true;
    // The start of the curve below, so the banner does not glide in from an older position.
    if (level->isTimeUp()) timeUpY.reset(-300.0f);
  }
  // Let S be endTick minus the delay. At S, v is 1: volume 0.5, banner at -300. At S + 15, v is
  // 0.5: volume 0.25, banner at 0. From S + 30 on, v stays 0: silence, banner at 300. This runs
  // after a win too, but render shows the banner only when no time is left.
  const int u = std::max(0, endTick - level->endDelayTicks() - tickCount + 30);
  const float v = static_cast<float>(u) / 30.0f;
  sounds->setVolume("ingame_loop", v * 0.5f);
  timeUpY.set(300.0f * std::sin(v * std::numbers::pi_v<float> + std::numbers::pi_v<float> / 2.0f));
}

// The first level's cover fades off the scene.
void StateGame::fadeCover(int tickCount) {
  if (fadeInEnd == -1) return;
  fade.set(std::max(0.0f, static_cast<float>(fadeInEnd - tickCount) / static_cast<float>(fadeInTicks)));
  // Equality makes the unloading happen once. The -1 set afterwards keeps render from drawing the
  // unloaded picture.
  if (tickCount != fadeInEnd) return;
  // The intro-screen pictures are needed no more once the cover is gone.
  if (kestrune::Graphics2D* graphics = app->graphics()) graphics->unloadGroup(introScreenGroup);
  fadeInEnd = -1;
}

// The dive intro carries the map's sign and water down with it; when it is
// over they go and the music starts.
void StateGame::runTransitions(int tickNumber, int tickCount) {
  // The overlays follow the level's own tick count, while the map's water goes on with the
  // application's tick number.
  GameProgress& progress = *app->progress();
  levelIntro->update(tickCount);
  levelOutro->update(tickCount);
  if (levelIntro->running) {
    const int height = static_cast<int>(levelIntro->y) - 11;
    if (progress.levelSign) progress.levelSign->update(height);
    if (progress.transitionMesh) progress.transitionMesh->update(tickNumber);
    introY.set(static_cast<float>(height));
  } else if (introPending) {
    introPending = false;
    progress.levelSign.reset();
    progress.transitionMesh.reset();
    sounds->play("ingame_loop", 0.5f, 1.0f);
  }
}

// The recorder is closed only when the whole game has ended; a level finished on the way leaves it
// open for the next.
void StateGame::record(bool left, bool right, int scoreBefore) {
  const GameProgress& progress = *app->progress();
  playRecorder->addSample(pointerX, Playfield::clampPointerY(pointerY), left, right, progress.score - scoreBefore);
  if (progress.ended && level->isFinished()) playRecorder->close();
}

// Draws from back to front. The water meshes come after the scene but before the display, so the
// display and the overlays lie above the sway.
void StateGame::render(int tickNumber, float fraction) {
  kestrune::Graphics2D* graphics = app->graphics();
  if (!active || !graphics || !level) return;
  const int tickCount = level->ticks();
  const GameProgress& progress = *app->progress();
  // The clamp keeps the index inside the level range: level 0 gives index 0.
  const std::size_t levelIndex = static_cast<std::size_t>(std::clamp(progress.level, 1, levelCount) - 1);

  if (art && art->backgrounds[levelIndex]) {
    kestrune::DrawParams p;
    p.x = 368.0f;
    p.y = 287.0f;
    p.scaleX = p.scaleY = 1.25f;
    // Swings between -0.10 and 0.20, one full swing taking about 2199 ticks (350 times two pi).
    p.rotation = std::sin((static_cast<float>(tickNumber) + fraction) / 350.0f) * 0.15f + 0.05f;
    art->backgrounds[levelIndex]->draw(p);
  }
  effects->particles().drawBack(tickCount, fraction);
  level->field()->render(*drawer);
  level->eels()->render(*drawer, fraction);
  level->bonuses()->render(*drawer, fraction);
  level->submarine()->render(*drawer, tickCount, fraction);
  level->shots()->render(*drawer, fraction);
  effects->particles().drawFront(tickCount, fraction);
  for (auto& mesh : meshes)
    if (mesh) mesh->draw();
  display->render(tickCount);
  levelOutro->render(tickCount);
  if (levelIntro->running) renderIntro(tickNumber, fraction);
  if (level->endAt() != -1 && progress.timeLeft == 0) renderTimeUp(tickNumber, fraction);
  if (fadeInEnd != -1 && art && art->introScreen) {
    kestrune::DrawParams p;
    p.alpha = fade.at(fraction);
    art->introScreen->draw(p);
  }
}

// The order layers the dive: sign, water, rings, then the splash on top.
void StateGame::renderIntro(int tickNumber, float fraction) {
  GameProgress& progress = *app->progress();
  levelIntro->render();
  if (progress.levelSign) progress.levelSign->renderSign();
  const int introAt = static_cast<int>(introY.at(fraction));
  if (progress.transitionMesh) {
    const int meshY = introAt - 24;
    progress.transitionMesh->offsetY = static_cast<float>(meshY);
    if (meshY < 50) {
      // Above 50 the colour is left as it is; below, the water fades out towards the top: 25 gives
      // alpha 128, and 0 or less gives 0. Alpha sits in the top byte over white.
      const auto alpha = static_cast<std::uint32_t>(std::min(255, std::max(0, meshY) * 256 / 50));
      progress.transitionMesh->colour = (alpha << 24) | 0x00FFFFFFu;
    }
    progress.transitionMesh->draw();
  }
  if (art && art->rings && art->rings->frameCount() > 0) {
    const int n = art->rings->frameCount();
    // The rings are drawn twice, two thirds of a cycle apart. With 30 frames the shift is -20, so
    // at tick 30 the frames are 15 and 5. Adding n before the second modulo keeps the index from
    // going negative.
    const int shift = static_cast<int>(static_cast<float>(n) * -0.6667f);
    const int frames[2] = {(tickNumber / 2) % n, ((tickNumber / 2 - shift) % n + n) % n};
    for (int frame : frames) {
      kestrune::DrawParams p;
      p.frame = frame;
      p.x = 370.0f;
      p.y = static_cast<float>(introAt + 25);
      art->rings->draw(p);
    }
  }
  if (progress.levelSign) progress.levelSign->renderSplash();
}

void StateGame::renderTimeUp(int tickNumber, float fraction) {
  if (!art || !art->largeFont) return;
  const std::string text = kestrune::I18n::instance().lookup("time_up");
  const float y = timeUpY.at(fraction);
  kestrune::DrawParams p;
  // A text 300 wide starts at (736 - 300) / 2 = 218.
  p.x = static_cast<float>((layoutWidth - art->largeFont->measure(text, 2.0f)) / 2);
  p.y = y;
  p.scaleX = p.scaleY = 2.0f;
  art->largeFont->draw(text, p);
  if (art->timeUp) {
    kestrune::DrawParams a;
    a.frame = tickNumber % 15;
    a.x = static_cast<float>(layoutWidth / 2);
    a.y = y - 128.0f;
    art->timeUp->draw(a);
  }
}

// Closes the recording before telling the host. Without a level the reported tick count is 0.
void StateGame::quitConfirmed() {
  const GameProgress& progress = *app->progress();
  playRecorder->close();
  app->sendHostEvent(PlayRecorder::eventName, PlayRecorder::quitText(ticks(), progress.level, progress.score));
}

void StateGame::buttonDown(int button) { buttons.press(button); }

void StateGame::buttonUp(int button) { buttons.release(button); }

// Only stored until the next tick; during a replay, tick overwrites both values.
void StateGame::setPointer(int x, int y) {
  pointerX = x;
  pointerY = y;
}

void StateGame::onBonusCollected(const std::string& name, Bonus* bonus) {
  if (level) level->onBonusCollected(name, bonus);
}

}  // namespace brinzel
