#include "screens/StateGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "audio_input/I18n.h"
#include "audio_input/SoundManager.h"
#include "audio_input/SoundSystem.h"
#include "common/Random.h"
#include "gameplay/Bonus.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/ShotManager.h"
#include "gameplay/Submarine.h"
#include "gameplay/draw/DeviceEelRenderer.h"
#include "gameplay/draw/FrameSetDrawer.h"
#include "gameplay/draw/ParticleEffects.h"
#include "render/DistortionMesh.h"
#include "render/DrawParams.h"
#include "render/EaseOutQuadInterpolator16.h"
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
#include "screens/LevelIntro.h"
#include "screens/LevelOutro.h"
#include "screens/LevelSign.h"
#include "screens/LevelSounds.h"
#include "screens/ManagerSounds.h"
#include "screens/PlayRecorder.h"
#include "screens/IGame.h"

namespace brinzel {

namespace {

constexpr int columns = 23;
constexpr int rows = 19;
constexpr int introScreenGroup = LevelArt::GroupIntro;
constexpr int fadeInTicks = 50;
constexpr int lowTimeWarning = 300;
constexpr int slowdownTicks = 150;

}  // namespace

StateGame::StateGame(kestrune::IGame* app) : State(app, 2), playRecorder(std::make_unique<PlayRecorder>(app)) {}

StateGame::~StateGame() { release(); }

const LevelSpec& StateGame::levelRow() const { return levels.level(app->progress()->level); }

std::uint32_t StateGame::nextSeed() { return static_cast<std::uint32_t>(random->nextInt(0x7fffffff)); }

void StateGame::enter() {
  levelOver = false;
  buttons[0] = buttons[1] = false;
  lowTimeWarned = false;
  stepBase = stepNow = fadeInEnd = eelsSpawned = endDelay = 0;
  multiplier = endTick = tickCount = score = pointerX = pointerY = spawnStartTick = 0;
  lost = false;
  downloadFinished();
}

void StateGame::downloadFinished() {
  leave();  // a level built twice keeps nothing of the first
  GameProgress& progress = *app->progress();
  kestrune::Graphics2D* graphics = app->graphics();

  auto found = app->parcels().find("main");
  if (found != app->parcels().end() && found->second) {
    mainParcel = found->second.get();
    if (kestrune::SoundSystem::exists()) kestrune::SoundSystem::instance().setParcel(found->second.get());
    if (graphics) graphics->setParcel(mainParcel);
  }
  kestrune::SoundManager* manager = app->soundManager();
  if (injectedSounds) {
    sounds = injectedSounds;
  } else {
    ownSounds = std::make_unique<ManagerSounds>(manager);
    sounds = ownSounds.get();
  }
  art = app->levelArt();
  pictures = art ? art->gameplayArt() : GameplayArt{};

  levelIntro = std::make_unique<LevelIntro>(art, sounds);
  levelOutro = std::make_unique<LevelOutro>(sounds, art);

  const bool firstLevel = progress.level == 0;
  progress.level += 1;
  progress.bestChain = progress.defenseBonus = 0;
  score = progress.score;
  multiplier = 0x199A * progress.level + 0xE666;
  eelsSpawned = 0;
  tickCount = 0;
  levelOver = lost = lowTimeWarned = false;
  fadeInEnd = firstLevel ? fadeInTicks : -1;
  fade.reset(1.0f);
  spawnStartTick = spawnStart;
  endTick = -1;

  display = std::make_unique<Hud>(&progress, art, progress.score, progress.lives);

  if (firstLevel) {
    sounds->play("ingame_loop", 0.5f, 1.0f);
  } else {
    levelIntro->targetX = 364;
    levelIntro->targetY = 500;
    levelIntro->running = true;
    levelIntro->startTick = 0;
    levelIntro->bandY.reset(322.0f);
    levelIntro->fade.reset(0.0f);
    levelIntro->tick = 0;
    levelIntro->update(0);
    introPending = true;
    introY.reset(static_cast<float>(static_cast<int>(levelIntro->y) - 11));
  }

  random = std::make_unique<kestrune::Random>(static_cast<std::uint32_t>(progress.seed));

  particles = std::make_unique<kestrune::ParticleSystem>();
  if (art) {
    particles->registerPicture("bubble", art->bubble);
    particles->registerPicture("bone", art->bone);
    particles->registerPicture("scale", art->scale);
    particles->registerPicture("sparkle", art->sparkle);
    particles->registerPicture("explosion", art->explosion);
    particles->registerPicture("trails", art->torpedoTrail);
    particles->registerPicture("spike_explosion", art->spikeExplosion);
  }
  effects = std::make_unique<ParticleEffects>(*particles);

  const LevelSpec& row = levelRow();
  bonusManager = std::make_unique<BonusManager>(sounds, &pictures, effects.get(), progress.powerUpsSpawned, nextSeed());
  bonusManager->addListener(this);
  bubbleField = std::make_unique<BubbleField>(columns, rows, nullptr, bonusManager.get(), row.bubbleDensity,
                                              nextSeed(), pictures.bubble, pictures.bone);
  shotManager = std::make_unique<ShotManager>(effects.get(), bubbleField.get(), sounds, &pictures);

  if (graphics) {
    const kestrune::Texture* sway = art ? art->swayTextures[static_cast<std::size_t>(progress.level - 1) % 5] : nullptr;
    for (auto& mesh : meshes) {
      mesh = std::make_unique<kestrune::DistortionMesh>(800, 600, &graphics->drawBuffer(), sway, 48, 48);
      mesh->offsetX = -32.0f;
      mesh->offsetY = -8.0f;
    }
  }

  stepBase = stepNow = row.stepInterval;
  eelManager = std::make_unique<EelManager>(false, bonusManager.get(), &pictures, sounds, effects.get(),
                                            bubbleField.get(), shotManager.get(), nextSeed());
  eelManager->multiplier = multiplier;
  eelManager->baseInterval = stepBase;
  if (graphics) {
    eelManager->setMeshRenderer(
        std::make_unique<DeviceEelRenderer>(graphics->renderDevice(), *graphics, pictures.eel));
  }
  shotManager->setEels(eelManager.get());

  sub = std::make_unique<Submarine>(bubbleField.get(), shotManager.get(), &pictures, progress.lives);
  bonusManager->addListener(sub.get());
  bonusManager->addListener(eelManager.get());
  bonusManager->setSubmarine(sub.get());
  bonusManager->setShots(shotManager.get());

  drawer = std::make_unique<FrameSetDrawer>();
  buttons[0] = buttons[1] = false;
  finished = false;
  stepRamp.reset();
  firstWavePending = true;
  active = true;
}

void StateGame::leave() {
  if (bonusManager) bonusManager->clearListeners();
  if (sounds) sounds->stop("ingame_loop");
  stepRamp.reset();
  if (eelManager || levelOutro) app->progress()->transitionMesh.reset();
  release();
}

void StateGame::release() {
  if (bonusManager) bonusManager->clearListeners();
  levelOutro.reset();
  levelIntro.reset();
  introPending = false;
  for (auto& mesh : meshes) mesh.reset();
  bonusManager.reset();
  display.reset();
  random.reset();
  sub.reset();
  bubbleField.reset();
  // Shots before the eels: a shark shot unregisters from a live manager.
  shotManager.reset();
  eelManager.reset();
  effects.reset();
  particles.reset();
  drawer.reset();
  sounds = nullptr;
  ownSounds.reset();
}

void StateGame::spawnWaves() {
  const LevelSpec& row = levelRow();
  if (tickCount <= spawnStartTick || eelsSpawned >= row.eelCount) return;
  if (eelManager->eelCount() != 0 && eelManager->totalSegments() >= 4) return;
  for (int i = 0; i < row.waveSize && eelsSpawned < row.eelCount; ++i, ++eelsSpawned)
    eelManager->spawnEel(row.eelColours, row.eelSegments, 0);
  if (firstWavePending) {
    firstWavePending = false;
    // New eels start four times as fast and slow down to the level's pace
    // (20.12 fixed point).
    stepRamp = std::make_unique<kestrune::EaseOutQuadInterpolator16>(stepBase * 4096 / 4, stepBase * 4096,
                                                                     row.eelSegments * 15);
  }
}

void StateGame::stepTheRamp() {
  if (!stepRamp) {
    stepNow = stepBase;
  } else if (stepRamp->isDone()) {
    stepRamp.reset();
    stepNow = stepBase;
  } else {
    stepNow = stepRamp->value() >> 12;
    stepRamp->step();
  }
  eelManager->baseInterval = stepNow;
}

void StateGame::endLevel() {
  GameProgress& progress = *app->progress();
  const bool timeUp = progress.timeLeft == 0;
  const bool noLives = sub->destroyed && sub->lives == -1;
  const bool cleared = eelsSpawned >= levelRow().eelCount && eelManager->eelCount() == 0;
  if (!timeUp && !noLives && !cleared) return;

  levelOver = true;
  sub->levelOver = true;
  if (timeUp || noLives) {
    // Losing wins over a clearing on the same tick.
    progress.ended = 1;
    progress.won = 0;
    lost = true;
    if (timeUp) {
      endDelay = 120;
      timeUpY.reset(-300.0f);
    } else {
      endDelay = 60;
    }
    endTick = tickCount + endDelay;
    progress.defenseBonus = 0;
  } else {
    levelOutro->targetX = sub->x;
    levelOutro->targetY = sub->y;
    levelOutro->fadeEnd = tickCount + 50;
    levelOutro->moveStart = tickCount + 45;
    levelOutro->fade.reset(1.0f);
    levelOutro->showing = true;
    levelOutro->reversed = false;
    levelOutro->finalLevel = progress.level == levelCount;
    progress.defenseBonus = eelManager->depthBonus();
  }
  progress.bestChain = eelManager->bestCombo();
  progress.lives = sub->destroyed ? sub->lives : sub->lives + 1;
  progress.powerUpsSpawned = bonusManager->powerUpsCreated;
  score += progress.defenseBonus;
}

void StateGame::tick(int tickNumber) {
  if (!active || finished || !eelManager) return;
  GameProgress& progress = *app->progress();
  const int before = progress.score;

  spawnWaves();
  stepTheRamp();

  tickCount += 1;
  const int x = pointerX;
  const int y = std::clamp(pointerY, 496, 544);
  shotManager->update(tickCount, stepNow);
  bubbleField->animate();
  if (!levelOver) sub->control(x, y, buttons[0], buttons[1]);
  sub->update(tickCount);
  if (!levelOver) {
    eelManager->checkHits();
    shotManager->checkCells();
  }
  eelManager->update();
  // Whole points only: the fraction is dropped every tick.
  score += static_cast<std::int16_t>(static_cast<std::uint32_t>(eelManager->points) >> 16);
  eelManager->points = 0;
  display->score = score;
  display->lives = sub->lives;

  bonusManager->update(tickCount);
  if (!levelOver && !sub->destroyed) {
    for (Bonus* bonus : bonusManager->overlapping(sub->bounds())) bonusManager->collect(bonus);
    if (!sub->respawning && eelManager->ramsSubmarine(*sub)) {
      effects->explosion(static_cast<float>(sub->x), static_cast<float>(sub->y), 20, 1.0f);
      sounds->play("destroyed", 1.0f, 1.0f);
    }
  }

  particles->update(tickCount);
  for (auto& mesh : meshes)
    if (mesh) mesh->update(tickCount);

  if (eelsSpawned >= levelRow().eelCount && eelManager->eelCount() == 0) bonusManager->spawning = false;

  if (bonusManager->countPending() == 0 && !levelOver) endLevel();

  if (!finished && endTick == tickCount) {
    app->gameOver();
    finished = true;
  }

  if (endTick != -1) {
    const int u = std::max(0, endTick - endDelay - tickCount + 30);
    const float v = static_cast<float>(u) / 30.0f;
    sounds->setVolume("ingame_loop", v * 0.5f);
    timeUpY.set(300.0f * std::sin(v * std::numbers::pi_v<float> + std::numbers::pi_v<float> / 2.0f));
  }

  if (fadeInEnd != -1) {
    fade.set(std::max(0.0f, static_cast<float>(fadeInEnd - tickCount) / static_cast<float>(fadeInTicks)));
    if (tickCount == fadeInEnd) {
      // The intro-screen pictures are needed no more once the cover is gone.
      if (kestrune::Graphics2D* graphics = app->graphics()) graphics->unloadGroup(introScreenGroup);
      fadeInEnd = -1;
    }
  }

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

  if (!finished && levelOutro->finished) {
    progress.seed += 1;
    if (progress.level == levelCount) {
      progress.ended = 1;
      progress.won = 1;
      app->gameOver();
    } else {
      app->nextState();
    }
    finished = true;
  }

  if (!lowTimeWarned && progress.timeLeft <= lowTimeWarning) {
    sounds->play("low_time", 1.0f, 1.0f);
    lowTimeWarned = true;
  }

  if (fadeInEnd == -1 && !levelIntro->running && !levelOutro->showing) {
    progress.timeLeft -= 1;
    if (progress.timeLeft < 0) {
      bonusManager->spawning = false;
      progress.timeLeft = 0;
    }
  }

  progress.score = score;
  playRecorder->addSample(pointerX, y, buttons[0], buttons[1], score - before);
  if (progress.ended && finished) playRecorder->close();
}

void StateGame::render(int tickNumber, float fraction) {
  kestrune::Graphics2D* graphics = app->graphics();
  if (!active || !graphics || !eelManager) return;
  const GameProgress& progress = *app->progress();
  const std::size_t levelIndex = static_cast<std::size_t>(std::clamp(progress.level, 1, levelCount) - 1);

  if (art && art->backgrounds[levelIndex]) {
    kestrune::DrawParams p;
    p.x = 368.0f;
    p.y = 287.0f;
    p.scaleX = p.scaleY = 1.25f;
    p.rotation = std::sin((static_cast<float>(tickNumber) + fraction) / 350.0f) * 0.15f + 0.05f;
    art->backgrounds[levelIndex]->draw(p);
  }
  particles->drawBack(tickCount, fraction);
  bubbleField->render(*drawer);
  eelManager->render(*drawer, fraction);
  bonusManager->render(*drawer, fraction);
  sub->render(*drawer, tickCount, fraction);
  shotManager->render(*drawer, fraction);
  particles->drawFront(tickCount, fraction);
  for (auto& mesh : meshes)
    if (mesh) mesh->draw();
  display->render(tickCount);
  levelOutro->render(tickCount);
  if (levelIntro->running) renderIntro(tickNumber, fraction);
  if (endTick != -1 && progress.timeLeft == 0) renderTimeUp(tickNumber, fraction);
  if (fadeInEnd != -1 && art && art->introScreen) {
    kestrune::DrawParams p;
    p.alpha = fade.at(fraction);
    art->introScreen->draw(p);
  }
}

void StateGame::renderIntro(int tickNumber, float fraction) {
  GameProgress& progress = *app->progress();
  levelIntro->render();
  if (progress.levelSign) progress.levelSign->renderSign();
  const int introAt = static_cast<int>(introY.at(fraction));
  if (progress.transitionMesh) {
    const int meshY = introAt - 24;
    progress.transitionMesh->offsetY = static_cast<float>(meshY);
    if (meshY < 50) {
      const auto alpha = static_cast<std::uint32_t>(std::min(255, std::max(0, meshY) * 256 / 50));
      progress.transitionMesh->colour = (alpha << 24) | 0x00FFFFFFu;
    }
    progress.transitionMesh->draw();
  }
  if (art && art->rings && art->rings->frameCount() > 0) {
    const int n = art->rings->frameCount();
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

void StateGame::quitConfirmed() {
  const GameProgress& progress = *app->progress();
  playRecorder->close();
  app->sendHostEvent(PlayRecorder::eventName, PlayRecorder::quitText(tickCount, progress.level, progress.score));
}

void StateGame::buttonDown(int button) {
  if (button == 0 || button == 1) buttons[button] = true;
}

void StateGame::buttonUp(int button) {
  if (button == 0 || button == 1) buttons[button] = false;
}

void StateGame::setPointer(int x, int y) {
  pointerX = x;
  pointerY = y;
}

void StateGame::onBonusCollected(const std::string& name, Bonus* bonus) {
  if (name == "seashell" && bonus) {
    score += (bonus->points() * multiplier) >> 16;
  } else if (name == "slowdown") {
    app->progress()->timeLeft += slowdownTicks;
  }
}

}  // namespace brinzel
