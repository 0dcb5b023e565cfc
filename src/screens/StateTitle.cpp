/*
 * Fetches two packs one after the other on worker threads, shows the loading screen from the
 * first, loads the game from the second and then offers a windowed and a full-screen start.
 * downloadFinished() opens the file at localPath and tells from the application's parcel map which
 * pack it was. After the second, a countdown in render() lets the status text appear before tick()
 * calls the blocking prepare(), which picks the tick that reveals the buttons. A click or the
 * automatic start fades out and asks for the next state. The closing flag mutes download notices
 * while threads are being stopped.
 */
#include "screens/StateTitle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include "text/I18n.h"
#include "audio_input/SoundManager.h"
#include "audio_input/SoundSystem.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/Text.h"
#include "render/Viewport.h"
#include "resources/GameDirectory.h"
#include "resources/HttpFileDownload.h"
#include "resources/IntegrityRecord.h"
#include "resources/PackCheck.h"
#include "resources/Parcel.h"
#include "system/ClockSource.h"
#include "screens/IGame.h"
#include "screens/LevelArt.h"
#include "common/KestruneException.h"
#include "system/Thread.h"

namespace brinzel {
namespace {

using kestrune::DrawParams;

constexpr const char* titlePack = "/games/brinzel/brinzel_title.zip";
constexpr const char* gamePack = "/games/brinzel/brinzel_game.zip";

// The real surroundings: the per-user cache folder, downloads reporting to
// the viewport's window, the platform's counter.
class GameTitleServices : public TitleServices {
public:
  explicit GameTitleServices(kestrune::IGame* app) : app(app) {}

  std::string cacheFolder() override { return directory.gamePath(); }

  std::unique_ptr<kestrune::HttpFileDownload> makeDownload(const std::string& localPath, const std::string& remotePath,
                                                           int index) override {
    platform::HWND window = app->viewport() != nullptr ? app->viewport()->window() : nullptr;
    auto job = std::make_unique<kestrune::HttpFileDownload>(window, localPath, remotePath, app->serverAccess(), index);
    job->check = &kestrune::PackCheck::problems;  // a broken pack never replaces the cached one
    return job;
  }

  kestrune::ClockSource& clock() override { return kestrune::ClockSource::system(); }

private:
  kestrune::IGame* app;
  kestrune::GameDirectory directory;
};

std::string text(const char* id) { return kestrune::I18n::instance().lookup(id); }

bool inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

double milliseconds(kestrune::ClockSource& clock, std::int64_t since) {
  std::int64_t now = 0, frequency = 0;
  clock.performanceCounter(now);
  // A clock without a usable frequency reports 0 ms instead of dividing by zero. Otherwise
  // 25,000,000 counts at 10,000,000 a second give 2500 ms.
  if (!clock.performanceFrequency(frequency) || frequency <= 0) return 0.0;
  return static_cast<double>(now - since) * 1000.0 / static_cast<double>(frequency);
}

}  // namespace

StateTitle::StateTitle(kestrune::IGame* app) : StateTitle(app, std::make_unique<GameTitleServices>(app)) {}

StateTitle::StateTitle(kestrune::IGame* app, std::unique_ptr<TitleServices> services)
    : State(app, 0), services(std::move(services)) {}

StateTitle::~StateTitle() {
  // Before any member goes: a join may still deliver a notice.
  closing = true;
  stopDownloads();
}

void StateTitle::enter() {
  hoverFullScreen = hoverWindowed = false;
  message.clear();
  menuFade.reset(0.0f);
  menuFadeEnd = autoStartTick = -1;
  leaving = clicked = mainReady = menuShown = false;
  progress = 0.0f;
  titlePicture = nullptr;
  fullScreenButton = windowedButton = nullptr;
  progressTrough = progressPip = nullptr;
  gauge = 0.0f;
  smallFont = largeFont = nullptr;
  prepareCountdown = revealTick = leaveTick = -1;
  gameDownloadStarted = false;
  refetched[0] = refetched[1] = refetchPending = false;
  pointerX = pointerY = 0;
  // Stopping a thread may still deliver a notice from the old run, so closing covers the stop and
  // is lifted before the new download starts.
  closing = true;
  stopDownloads();
  closing = false;

  folder = services->cacheFolder();
  localPath = folder + kestrune::GameDirectory::titleParcelFile;
  startDownload(titlePack, titleDownload, titleThread);
}

void StateTitle::startDownload(const char* remotePath, std::unique_ptr<kestrune::HttpFileDownload>& job,
                               std::unique_ptr<kestrune::Thread>& thread) {
  // Destroys any previous job, which is why a refetch does not start inside that job's own notice
  // but goes through refetchPending.
  job = services->makeDownload(localPath, remotePath, index);
  if (job == nullptr) return;
  thread = std::make_unique<kestrune::Thread>(job.get());
  thread->start();
}

void StateTitle::stopDownloads() {
  // Each thread goes before the job it runs, as it was given only a bare pointer to it.
  gameThread.reset();
  gameDownload.reset();
  titleThread.reset();
  titleDownload.reset();
}

void StateTitle::downloadProgress(float fraction) {
  if (closing) return;
  progress = fraction;
  gauge = fraction;
  // Rounded: a truncated 0.53f * 100 would read 52.
  const long percent = std::lround(fraction * 100.0f);
  message = kestrune::I18n::instance().format("downloading", {std::to_string(percent)});
}

void StateTitle::downloadFinished() {
  if (closing) return;
  leaving = false;
  if (app->graphics() == nullptr) throw kestrune::KestruneException("StateTitle", __LINE__, "no graphics");
  std::unique_ptr<kestrune::Parcel> parcel;
  try {
    parcel = std::make_unique<kestrune::Parcel>(localPath);
  } catch (const kestrune::KestruneException&) {
    // A cached pack that does not open costs one more download, once a
    // start; the job still waits for this notice, so it restarts next tick.
    bool& again = refetched[gameDownloadStarted ? 1 : 0];
    // Index 0 is the title pack, 1 the game pack. A second failure of the same pack goes on to the
    // caller, until enter() clears the flags.
    if (again) throw;
    again = refetchPending = true;
    std::remove(localPath.c_str());
    kestrune::IntegrityRecord::remove(localPath);
    return;
  }
  kestrune::ParcelMap& parcels = app->parcels();
  kestrune::Graphics2D* graphics = app->graphics();

  if (parcels.count("title") == 0) {
    kestrune::Parcel* title = parcel.get();
    parcels["title"] = std::move(parcel);
    // Path and flag are switched before the start: the download takes the path, and
    // downloadError() and a refetch pick the pack by the flag.
    localPath = folder + kestrune::GameDirectory::gameParcelFile;
    progress = gauge = 0.0f;
    gameDownloadStarted = true;
    startDownload(gamePack, gameDownload, gameThread);

    if (kestrune::SoundSystem::exists()) kestrune::SoundSystem::instance().setParcel(title);
    graphics->setParcel(title);
    // Pictures and fonts are created under loadGroup so that leave() can release them in one call.
    titlePicture = graphics->createImage("intro_screen.jpg", loadGroup);
    windowedButton = graphics->createFrameSet("button_normal.jpg", loadGroup, 256, 58);
    windowedButton->setPivot(128, 29);
    fullScreenButton = graphics->createFrameSet("button_fullscreen.jpg", loadGroup, 256, 58);
    fullScreenButton->setPivot(128, 29);
    progressTrough = graphics->createFrameSet("loading_bar.jpg", loadGroup, 304, 28);
    progressPip = graphics->createFrameSet("loading_pip.jpg", loadGroup, 8, 16);
    progressTrough->setPivot(152, 14);
    progressPip->setPivot(4, 8);
    largeFont = graphics->createText("ERB_____.PFB", 40, loadGroup);
    smallFont = graphics->createText("ERB_____.PFB", 18, loadGroup);
    graphics->loadQueued();
    active = true;
  } else if (parcels.count("main") == 0) {
    kestrune::Parcel* main = parcel.get();
    parcels["main"] = std::move(parcel);
    mainReady = true;
    graphics->setParcel(main);
    graphics->addListener(this);
    message = text("download_prepare");
    // render() counts this down and tick() prepares at 0, so two frames with the new message are
    // drawn before the long load blocks the loop.
    prepareCountdown = 2;
  }
  // Also reached after the title pack, where it overrides the 0 set above. The bar reads gauge
  // instead, which starts the game pack at 0.
  progress = 1.0f;
}

std::string StateTitle::downloadError() {
  if (!gameDownloadStarted && titleDownload != nullptr) return titleDownload->errorText();
  if (gameDownload != nullptr) return gameDownload->errorText();
  return "unknown_download_error";
}

void StateTitle::buttonUp(int) {
  // Only noted here; a later tick tests it against the hover flags and drops it if it hit neither
  // button.
  if (mainReady && active) clicked = true;
}

void StateTitle::tick(int t) {
  if (refetchPending) {
    refetchPending = false;
    if (gameDownloadStarted) startDownload(gamePack, gameDownload, gameThread);
    else startDownload(titlePack, titleDownload, titleThread);
  }
  if (t == revealTick) {
    menuShown = true;
    autoStartTick = t + autoStart;
    menuFadeEnd = t + menuTicks;
    app->sceneReached(kestrune::GameScene::titleButtons, 0);
  }
  if (leaving) {
    menuFade.set(static_cast<float>(std::max(0, leaveTick - t)) / menuTicks);
    // The fade reaches 0 on leaveTick itself and the screen changes one tick later, so the
    // faded-out state can still be drawn.
    if (leaveTick < t) app->nextState();
  } else if (menuShown) {
    menuFade.set(1.0f - static_cast<float>(std::max(0, menuFadeEnd - t)) / menuTicks);
  }
  if (prepareCountdown == 0) prepare(t);

  // Narrower than the 256 pixel picture: drawn around 222 it spans 94 to 350, but only 109 to 332
  // reacts.
  hoverFullScreen = inside(pointerX, pointerY, 109, 369, 332, 408);
  hoverWindowed = inside(pointerX, pointerY, 394, 369, 613, 408);

  // With no choice made, the game goes on in whatever window mode it is in.
  if (t == autoStartTick) {
    leaving = true;
    leaveTick = t + menuTicks;
  }
  if (!leaving && clicked) {
    if (hoverFullScreen) {
      if (!app->isFullScreen()) app->enterFullScreen();
      leaving = true;
    } else if (hoverWindowed) {
      if (app->isFullScreen()) app->leaveFullScreen();
      leaving = true;
    }
    if (leaving) leaveTick = t + menuTicks;
    clicked = false;
  }
}

// Loads every in-game picture and sound; this blocks for as long as it takes,
// and the buttons wait until the tick clock has caught up with it.
void StateTitle::prepare(int t) {
  kestrune::ClockSource& clock = services->clock();
  std::int64_t start = 0;
  clock.performanceCounter(start);
  prepareCountdown = -1;
  app->loadMainResources();
  // StateInstruction later fades this music out and stops it.
  if (kestrune::SoundManager* sounds = app->soundManager()) sounds->play("intro", 1.0f, 1.0f);
  message = text("download_ready");
  app->sendHostEvent("gameStart", "");
  const double ms = milliseconds(clock, start);
  app->sendHostEvent("playData", "1,1.16," + std::to_string(static_cast<long long>(ms)) + ",0=0");
  // One tick is taken as 30 ms: a 3000 ms load begun on tick 200 reveals the menu on tick 301. The
  // extra 1 keeps the result ahead of t, whose reveal test has already run; that test is for
  // equality, so a tick in the past would never match.
  revealTick = t + 1 + static_cast<int>(ms / 30.0);
}

void StateTitle::render(int, float fraction) {
  if (titlePicture != nullptr) {
    DrawParams p;
    titlePicture->draw(p);
  }
  drawProgressBar();
  if (menuShown) {
    const float f = menuFade.at(fraction);
    drawButton(windowedButton, 504, hoverWindowed, text("play_normal"), f);
    drawButton(fullScreenButton, 222, hoverFullScreen, text("play_fullscreen"), f);
  }
  if (largeFont != nullptr) {
    DrawParams p;
    // Centres the line on 368, half of 736 and the same x as the progress bar: a 300 pixel line
    // starts at 218.
    p.x = static_cast<float>((736 - largeFont->measure(message, 1.0f)) / 2);
    p.y = 300;
    p.alpha = leaving ? menuFade.at(fraction) : 1.0f;
    largeFont->draw(message, p);
  }
  // Counted after drawing, and by frames rather than ticks, as several ticks may pass with no
  // frame between them.
  if (prepareCountdown > 0) --prepareCountdown;
}

// Under the status line while the game pack comes in and is prepared: a
// gauge of pips, one per part of the download that has arrived.
void StateTitle::drawProgressBar() const {
  if (!gameDownloadStarted || menuShown || progressTrough == nullptr) return;
  DrawParams p;
  p.x = 368;
  p.y = progressBarY;
  progressTrough->draw(p);
  if (progressPip == nullptr) return;
  const float done = mainReady ? 1.0f : std::clamp(gauge, 0.0f, 1.0f);
  // The small addition keeps a product that rounding left just under a whole number from losing
  // its last pip.
  const int pips = static_cast<int>(done * static_cast<float>(progressPips) + 0.001f);
  for (int i = 0; i < pips; ++i) {
    DrawParams pip;
    // Centres the full row on 368. If there were 4 pips 10 apart, for example, they would stand at
    // 353, 363, 373 and 383.
    pip.x = static_cast<float>(368 - progressPips * pipSpacing / 2 + pipSpacing / 2 + i * pipSpacing);
    pip.y = progressBarY;
    progressPip->draw(pip);
  }
}

void StateTitle::drawButton(const kestrune::FrameSet* button, float x, bool hover, const std::string& label,
                            float fade) const {
  const float alpha = hover ? fade : fade * 0.75f;
  if (button != nullptr) {
    DrawParams p;
    p.x = x;
    p.y = 390;
    p.alpha = alpha;
    button->draw(p);
  }
  if (smallFont == nullptr) return;
  const int width = button != nullptr ? button->frameWidth() : 256;
  DrawParams shadow;
  // The label's box starts at the button's left edge, 504 - 128 = 376 for the windowed one. The
  // shadow lies one pixel further right and down and is drawn first.
  shadow.x = x - static_cast<float>(width / 2) + 1;
  shadow.y = 395;
  shadow.red = shadow.green = shadow.blue = 0.0f;
  shadow.alpha = alpha;
  kestrune::drawInWidth(label, width, shadow, *smallFont, true);
  DrawParams front;
  front.x = x - static_cast<float>(width / 2);
  front.y = 394;
  front.alpha = alpha;
  kestrune::drawInWidth(label, width, front, *smallFont, true);
}

void StateTitle::leave() {
  closing = true;
  active = false;
  kestrune::Graphics2D* graphics = app->graphics();
  // Releases what was created under loadGroup; the picture and font pointers are not to be used
  // again until enter() has cleared them.
  if (graphics != nullptr) graphics->unloadGroup(loadGroup);
  stopDownloads();

  // Nothing may keep reading the title pack once it is gone.
  kestrune::ParcelMap& parcels = app->parcels();
  auto main = parcels.find("main");
  // The main pack if there is one, otherwise null. Sound moves to it here, while graphics changed
  // over when that pack was opened.
  kestrune::Parcel* next = main != parcels.end() ? main->second.get() : nullptr;
  if (kestrune::SoundSystem::exists()) kestrune::SoundSystem::instance().setParcel(next);
  if (graphics != nullptr && !mainReady) graphics->setParcel(nullptr);
  // Comes last because erasing the entry destroys the parcel.
  parcels.erase("title");
}

}  // namespace brinzel
