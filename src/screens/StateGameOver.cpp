#include "screens/StateGameOver.h"

#include "audio_input/SoundManager.h"
#include "render/DrawParams.h"
#include "render/FrameSet.h"
#include "render/Image.h"
#include "screens/DrawFrame.h"
#include "screens/Fireworks.h"
#include "screens/GameProgress.h"
#include "screens/LevelArt.h"
#include "screens/LevelOutro.h"
#include "screens/ManagerSounds.h"
#include "screens/PlayRecorder.h"
#include "screens/Scoreboard.h"
#include "screens/IGame.h"

namespace brinzel {

namespace {

constexpr int launchCycle = 90;
constexpr int puffCycle = 50;

}  // namespace

StateGameOver::StateGameOver(kestrune::IGame* app) : State(app, 4) {}

StateGameOver::~StateGameOver() = default;

void StateGameOver::enter() {
  GameProgress& progress = *app->progress();
  art = app->levelArt();
  if (injectedSounds != nullptr) {
    sounds = injectedSounds;
  } else {
    ownSounds = std::make_unique<ManagerSounds>(app->soundManager());
    sounds = ownSounds.get();
  }
  rockets = std::make_unique<Fireworks>(art, fireworksClock);
  buttons[0] = buttons[1] = false;

  levelOutro = std::make_unique<LevelOutro>(static_cast<LevelSounds*>(sounds), art);
  panel = std::make_unique<Scoreboard>(&progress, art, 150);
  panel->showTick = panelDelay;

  // Zeroed before the outro's times are derived from it, so after a win the fade ends at 25 and
  // the move starts at 45.
  tickCount = 0;
  quitTick = -1;
  reported = leftWasDown = pressed = false;

  if (progress.won) {
    picture = art ? art->endscreenGood : nullptr;
    // The surfaced submarine of the last level fades out with the band.
    levelOutro->showing = levelOutro->reversed = levelOutro->finalLevel = true;
    levelOutro->targetX = 364;
    levelOutro->targetY = 500;
    levelOutro->fadeEnd = tickCount + 25;
    levelOutro->fade.reset(0.0f);
    levelOutro->moveStart = tickCount + 45;
    levelOutro->update(0);
  } else {
    picture = art ? art->endscreenBad : nullptr;
  }

  sounds->stopAll();
  sounds->play("game_end", 1.0f, 1.0f);
  active = true;
}

void StateGameOver::downloadFinished() { enter(); }

// Dropping the panel is what makes later calls of tick and render return at once.
void StateGameOver::leave() {
  rockets.reset();
  panel.reset();
  levelOutro.reset();
}

void StateGameOver::tick(int t) {
  if (!panel) return;
  tickCount += 1;
  panel->update();

  // A held button counts as one click; it must be released before the next one registers.
  if (buttons[0]) {
    if (!leftWasDown) leftWasDown = pressed = true;
  } else {
    leftWasDown = false;
  }
  if (pressed) {
    // A click before the panel has started brings it at once, one during the countdown asks to
    // skip the rest, and others are ignored.
    if (!panel->started && !panel->countingDown && !reported) panel->showNow();
    else if (panel->countingDown && !panel->fadingOut) panel->requestSkip();
  }

  if (levelOutro) levelOutro->update(tickCount);

  // `reported` keeps this to one run. A panel done at tick 400 sets the quit event for tick 460.
  if (!reported && panel->done) {
    reported = true;
    app->sendHostEvent(PlayRecorder::eventName, PlayRecorder::gameEndText(sounds->isOn()));
    app->sendHostEvent("gameEnd", std::to_string(app->progress()->score));
    quitTick = tickCount + quitDelay;
  }

  // Phases 3 to 6 pass, so a win launches on four successive ticks in every 90. render steps the
  // launch picture by the same cycle.
  const int phase = t % launchCycle;
  if (app->progress()->won && phase > 2 && phase < 7) rockets->launch();
  rockets->update();

  if (reported && tickCount == quitTick) {
    app->sendHostEvent("gameQuit", "");
    quitTick = -1;
  }
  pressed = false;
}

void StateGameOver::render(int t, float fraction) {
  if (!panel) return;
  if (picture != nullptr) {
    kestrune::DrawParams p;
    picture->draw(p);
  }
  rockets->render();
  if (art != nullptr) {
    if (app->progress()->won) drawFrame(art->fireworkLaunch, t % launchCycle, 40.0f, -8.0f);
    else drawFrame(art->endPuff, t % puffCycle, -2.0f, 77.0f);
  }
  panel->render(fraction);
  if (levelOutro && levelOutro->showing && !levelOutro->finished) levelOutro->render(t);
}

void StateGameOver::buttonDown(int button) {
  // Other button numbers would index past the array of two.
  if (button == 0 || button == 1) buttons[button] = true;
}

void StateGameOver::buttonUp(int button) {
  if (button == 0 || button == 1) buttons[button] = false;
}

}  // namespace brinzel
