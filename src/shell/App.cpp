#include "shell/App.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "system/BstrConversions.h"
#include "kestrune/platform/Device.h"
#include "resources/Parcel.h"
#include "system/Clock.h"
#include "shell/GameData.h"
#include "common/KestruneException.h"
#include "render/Text.h"
#include "shell/MenuBar.h"
#include "shell/ReplayPointer.h"
#include "text/I18n.h"
#include "audio_input/Keyboard.h"
#include "audio_input/SoundManager.h"
#include "render/Graphics2D.h"
#include "render/Viewport.h"
#include "screens/LevelArt.h"
#include "screens/RecordedInput.h"
#include "screens/ScreenFactory.h"
#include "shell/FramePacer.h"
#include "shell/SwapProbe.h"
#include "shell/TickTimer.h"

namespace kestrune {
namespace {

constexpr const char* windowClassName = "alignWnd";
constexpr const char* commandClassName = "kestruneCommandWnd";
}  // namespace

App::App(GameHost* host, platform::HWND parent, const LaunchSettings* settings, AppOptions options)
    : options(std::move(options)),
      host(host),
      width(settings != nullptr ? settings->width : 0),
      height(settings != nullptr ? settings->height : 0),
      parentWindow(parent),
      screenFit(layoutWidth, layoutHeight),
      performance(this->options.clock != nullptr ? *this->options.clock : ClockSource::system()),
      soundService(this->options.sound()) {
  hostWindow = parent;
  if (settings != nullptr) xmlDocument = bstrToString(settings->xmlDocument);
  if (host != nullptr) {
    if (const ServerAccess* record = host->getServerAccess()) access = *record;
  }

  try {
    checkFault(1);
    checkFault(2);
    access.serverUrl = settings != nullptr ? bstrToString(settings->serverAddress) : std::string();

    checkFault(3);
    if (!this->options.makeState) throw KestruneException("App", __LINE__, "no screens");
    for (int i = 0; i < brinzel::screenCount; ++i) {
      states.push_back(this->options.makeState(this, i));
    }
    currentState = 0;
    requestedState = 0;

    checkFault(4);
    platform::WindowClass windowClass;
    windowClass.name = windowClassName;
    windowClass.style = platform::CS_OWNDC;
    if (!platform::registerClass(windowClass)) {
      throw KestruneException("App", 104, "register class failed", static_cast<int>(platform::getLastError()));
    }
    classRegistered = true;

    checkFault(5);
    window = platform::createWindow(windowClassName, "", platform::WS_CHILD | platform::WS_VISIBLE, 0,
                                    (755 - width) / 2, (580 - height) / 2, width, height, parentWindow);
    if (window == nullptr) {
      throw KestruneException("App", 112, "create window failed", static_cast<int>(platform::getLastError()));
    }

    checkFault(6);
    stopEvent = std::make_unique<platform::Event>();

    checkFault(7);
    if (this->options.startThread) {
      gameThread = std::make_unique<Thread>(this);
      gameThread->start();
    }
  } catch (const KestruneException& e) {
    showError(e.message());
    if (host != nullptr) host->reportError(600, e.message());
  } catch (...) {
    showError("unknown error");
    if (host != nullptr) host->reportError(601, "unknown error");
  }
}

void App::checkFault(int step) const {
  if (options.faultAtStep != step) return;
  if (options.fault == AppOptions::Fault::engine) throw KestruneException("App", step, "injected failure");
  if (options.fault == AppOptions::Fault::other) throw std::runtime_error("injected failure");
}

App::~App() {
  if (stopEvent != nullptr && !stopEvent->isSet()) {
    stopEvent->set();
    // The platform's join keeps serving messages sent to this thread, so a
    // game thread blocked in a send to the host cannot hang us here.
    if (gameThread != nullptr) gameThread->join(-1);
  }
  gameThread.reset();
  view.reset();
  stopEvent.reset();
  if (window != nullptr) platform::destroyWindow(window);
  window = nullptr;
  platform::unregisterClass(windowClassName);
}

// ---- host commands ---------------------------------------------------------

void App::startGame() {
  if (gameThread == nullptr || started) return;
  // The device and the screens belong to the game thread, so the start is
  // carried over to it once its set-up is over. The wait keeps serving
  // messages sent to this thread (the sound-ready notice to the host).
  while (!setUpDone.wait(5)) {
    platform::Message ignored;
    platform::peekMessage(ignored, false);
  }
  if (platform::HWND target = command.load()) platform::sendMessage(target, MSG_START, 0, 0);
}

void App::performStart() {
  // No screens: the teardown has begun (its joins still serve sent messages).
  if (started || states.empty()) return;
  try {
    applyDeviceState();
    swapWaits = swapWaitsForRefresh();
    states[static_cast<std::size_t>(currentState)]->enter();
    started = true;
    screenEntered(currentState);
  } catch (const KestruneException& e) {
    recordFailure(e.message());
  }
}

platform::HWND App::getWindow() {
  // Also asked from the host's thread, hence the copy of the handle.
  platform::HWND viewportWindow = outputWindow.load();
  return viewportWindow != nullptr ? viewportWindow : platform::desktopWindow();
}

void App::showError(const std::string& text) {
  platform::messageBox(getWindow(), text, "Error", platform::MB_OK | platform::MB_ICONWARNING);
}

void App::sendHostEvent(const char* name, const std::string& payload) {
  if (host != nullptr) host->sendEvent(name, payload);
}

void App::sceneReached(GameScene scene, int number) {
  if (hostWindow != nullptr) {
    platform::postMessage(hostWindow, MSG_GAME_SCENE, static_cast<platform::WPARAM>(scene),
                          static_cast<platform::LPARAM>(number));
  }
}

void App::screenEntered(int index) {
  const brinzel::GameProgress& progress = gameProgress;
  switch (index) {
    case 0: sceneReached(GameScene::title, 0); break;
    case 1: sceneReached(GameScene::instructions, 1); break;
    case 2: sceneReached(GameScene::level, progress.level); break;
    case 3: sceneReached(GameScene::intermission, progress.level); break;
    default: sceneReached(GameScene::gameOver, 0); break;
  }
}

// ---- screens ---------------------------------------------------------------

int App::nextState() {
  const int c = currentState;
  if (c == 0) requestedState = 1;
  else if (c == 1 || c == 3) requestedState = 2;
  else if (c == 2) requestedState = 3;
  return c;
}

void App::switchStates() {
  const int requested = requestedState;
  if (requested == currentState) return;
  states[static_cast<std::size_t>(currentState)]->leave();
  brinzel::State& next = *states[static_cast<std::size_t>(requested)];
  next.enter();
  // The new screen starts with the buttons and pointer as they are now.
  if (leftDown) next.buttonDown(0);
  else next.buttonUp(0);
  if (rightDown) next.buttonDown(1);
  else next.buttonUp(1);
  next.setPointer(pointerX, pointerY);
  currentState = requested;
  screenEntered(requested);
}

void App::loadMainResources() {
  auto main = parcelMap.find("main");
  if (main == parcelMap.end() || main->second == nullptr) {
    throw KestruneException("App", __LINE__, "unknown parcel", KestruneException::Detail{"main"});
  }
  sounds = std::make_unique<SoundManager>(main->second.get(), soundService->api());
  sounds->setSoundOn(soundOn);
  sounds->setAvailable(soundHeard);
  soundService->setSampleVolume(soundOn ? 40 : 0);
  // Without a renderer there is nothing to load the pictures into.
  if (graphics2D) {
    art = std::make_unique<brinzel::LevelArt>();
    art->load(*graphics2D);
  }
}

// ---- game thread -----------------------------------------------------------

void App::run() {
  failed = false;
  try {
    setUp();
    mainLoop();
    tearDown();
  } catch (const KestruneException& e) {
    recordFailure(e.message());
  } catch (...) {
    recordFailure("unknown error");
  }
  // After a failure the teardown was cut short. What is left still goes on
  // this thread: the GL context and the windows belong to it, and the sound
  // system singleton calls back into this game.
  try {
    releaseEngine();
  } catch (...) {
  }
  if (platform::HWND target = command.exchange(nullptr)) platform::destroyWindow(target);
  setUpDone.set();
  if (failed && host != nullptr) host->reportError(-2, failureText);
}

void App::setUp() {
  platform::WindowClass commandClass;
  commandClass.name = commandClassName;
  commandClass.procedure = &App::commandProcedure;
  // Several games may live one after the other in one process.
  if (!platform::registerClass(commandClass) && platform::getLastError() != platform::ERROR_CLASS_ALREADY_EXISTS) {
    throw KestruneException("App", __LINE__, "register class failed", static_cast<int>(platform::getLastError()));
  }
  platform::HWND target = platform::createWindow(commandClassName, "", 0, 0, 0, 0, 0, 0, nullptr);
  if (target == nullptr) {
    throw KestruneException("App", __LINE__, "create window failed", static_cast<int>(platform::getLastError()));
  }
  platform::setWindowUserData(target, this);
  command = target;

  // Read before the viewport opens: the host may ask for full screen.
  const GameData data = GameData::read(xmlDocument);
  gameProgress.seed = data.seed;
  soundOn = data.soundOn;
  patternsOn = data.patterns;
  fullScreen = data.fullScreen;
  maxFps = data.maxFps;
  view = Viewport::openForGame(*this, fullScreen, width, height, window, options.direct3D());
  outputWindow = view->window();
  if (view->device() != nullptr) graphics2D = std::make_unique<Graphics2D>(*view->device());
  soundService->start(getWindow(), access, this);
  I18n::initialise(xmlDocument);
  // Keys are read from the viewport's window; without one there are none.
  if (getWindow() != nullptr && getWindow() != platform::desktopWindow()) {
    keyboard = std::make_unique<Keyboard>(getWindow());
    keyboard->addListener(this);
  }
  initialised = true;
  setUpDone.set();
}

void App::mainLoop() {
  auto clock = [this]() -> std::unique_ptr<MillisecondClock> {
    if (options.clock != nullptr) return std::make_unique<Clock>(*options.clock);
    return std::make_unique<Clock>();
  };
  TickTimer timer(*this, clock());
  // Test seam, also for a real host's frame captures: with 30 frames a
  // second, the frames of a loop that drew only right after each tick.
  if (options.holdFractionAtZero || std::getenv("KESTRUNE_TEST_SEAM_FRACTION_ZERO") != nullptr)
    timer.holdFractionAtZero();
  const std::unique_ptr<MillisecondClock> frameClock = clock();
  // The cap counts frames a real second, whatever the game's time scale.
  FramePacer pacer(*frameClock, maxFps, platform::timeScale());
  while (!stopEvent->wait(0)) {
    pumpMessages();
    switchStates();
    // Ticks at their fixed rate, frames as often as the display shows them
    // (its swap waits) or the cap allows, each drawn between the last two
    // ticks. In between the thread sleeps until the next tick or frame is
    // due or a message comes; it never spins.
    double waitMs = 16.0;
    if (started && states[static_cast<std::size_t>(currentState)]->isActive()) {
      pacer.setSwapPaces(swapWaits);
      if (frameWanted.exchange(false)) pacer.frameWanted();
      const bool frameDue = pacer.msUntilFrame(timer.msUntilNextTick()) <= 0.0;
      if (frameDue) {
        pacer.frameStarted();
        frameRepeated = false;
        timer.run();
        pacer.frameShown(frameRepeated);
      } else if (timer.msUntilNextTick() <= 0.0) {
        timer.run(false);  // a tick between two frames (a slow cap, a fast time scale)
      }
      waitMs = std::min(pacer.msUntilFrame(timer.msUntilNextTick()), timer.msUntilNextTick());
    }
    // Hidden or minimised, nothing is drawn: no need to wake for frames.
    if (!active) waitMs = std::max(waitMs, 16.0);
    waitForWork(waitMs);
  }
}

void App::waitForWork(double gameMs) {
  // The game's clocks may run faster than real time (the host's time scale).
  const double realMs = gameMs / platform::timeScale();
  const int wholeMs = static_cast<int>(realMs + 0.999);
  if (wholeMs > 0) platform::waitMessage(std::min(wholeMs, 100));
}

bool App::swapWaitsForRefresh() {
  platform::Device* device = view ? view->device() : nullptr;
  if (device == nullptr || device->testCooperativeLevel() < 0) return false;
  platform::D3DDISPLAYMODE mode;
  device->getDisplayMode(mode);
  SwapProbe probe(static_cast<int>(mode.refreshRate));
  Clock clock(options.clock != nullptr ? *options.clock : ClockSource::system());
  // Two clears a shade apart, so that no frame repeats the one shown.
  for (int i = 0; !probe.done(); ++i) {
    if (device->beginScene() >= 0) {
      device->clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER,
                    (i & 1) != 0 ? 0xFF000001u : 0xFF000000u, 1.0f, 0);
      device->endScene();
    }
    device->present();
    probe.presented(clock.now() / platform::timeScale());
  }
  return probe.swapWaits();
}

void App::pumpMessages() {
  platform::Message message;
  while (platform::peekMessage(message, false)) {
    if (!platform::peekMessage(message, true)) break;
    platform::translateMessage(message);
    platform::dispatchMessage(message);
  }
}

void App::tearDown() {
  states[static_cast<std::size_t>(currentState)]->leave();
  releaseEngine();
}

void App::releaseEngine() {
  sounds.reset();
  soundService->stop();
  art.reset();
  // Off the list before they go: a screen's destructor still serves notices.
  auto screens = std::move(states);
  screens.clear();
  keyboard.reset();
  parcelMap.clear();
  graphics2D.reset();
  // The device goes with its Viewport, deleted here on the game thread: its
  // GL context belongs to this thread.
  outputWindow = nullptr;
  view.reset();
  I18n::destroy();
}

void App::recordFailure(const std::string& text) {
  failureText = text;
  failed = true;
}

platform::LRESULT App::commandProcedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                        platform::LPARAM lParam) {
  auto* app = static_cast<App*>(platform::getWindowUserData(window));
  if (app == nullptr) return platform::defWindowProc(window, message, wParam, lParam);
  if (message == MSG_START) {
    app->performStart();
    return 1;
  }
  return app->handleMessage(window, message, wParam, lParam);
}

// ---- ticks and frames --------------------------------------------------------

void App::tick(int tickIndex) {
  // Before the screen's tick, so that what the tick reports follows it.
  if (hostWindow != nullptr) {
    platform::postMessage(hostWindow, MSG_GAME_TICK, static_cast<platform::WPARAM>(tickIndex), 0);
  }
  performance.tickStarted();
  if (keyboard) keyboard->poll();
  {
    KeySteering::Actions moves;
    steering.tick(steeringScreen(), pointerX, pointerY, moves);
    steer(moves);
  }
  soundService->update();
  if (recorded) clickMenus();
  states[static_cast<std::size_t>(currentState)]->tick(tickIndex);
  // A recording that stops inside a level ends there as its player did.
  if (recorded && recorded->overrun() && gameProgress.ended == 0) confirmQuit();
  menuClick.tickDone();
  performance.tickEnded();
}

void App::runMenuBar() {
  // The bar needs the level art's font and buttons and the strings; before
  // the game pack is in there is nothing to draw it with.
  if (!art || art->mediumFont == nullptr || art->smallButtons == nullptr) return;
  const I18n& strings = I18n::instance();
  auto labelsNow = [&] {
    MenuBar::Labels labels;
    labels.sound = strings.lookup(soundOn ? "sound_off" : "sound_on");
    labels.quit = strings.lookup(quitArmed != 0 ? "sure_quit_game" : "quit_game");
    labels.soundWidth = art->mediumFont->measure(labels.sound, 1.0f);
    labels.quitWidth = art->mediumFont->measure(labels.quit, 1.0f);
    return labels;
  };
  const MenuBar::Labels drawn = labelsNow();
  const int drawnArmed = quitArmed;
  // Each click in turn, on the bar as the one before it left it (a quit
  // and its confirmation may both come before a frame).
  int x = 0;
  int y = 0;
  while (menuClick.take(x, y)) {
    const MenuBar::Click click = MenuBar::click(labelsNow(), quitArmed, x, y);
    if (click.toggleSound) toggleSound();
    quitArmed = click.quitArmed;
    if (click.confirmQuit) {
      confirmQuit();
      break;
    }
  }
  MenuBar::draw(drawn, drawnArmed, soundOn, *art->mediumFont, *art->smallButtons);
}

void App::confirmQuit() {
  notifyHost(noticeQuit, 0);
  gameProgress.ended = 1;
  gameProgress.won = 0;
  current()->quitConfirmed();
  gameOver();
}

void App::startReplay(platform::WPARAM count, platform::LPARAM ticks) {
  const auto* first = reinterpret_cast<const ReplayTick*>(ticks);
  if (first == nullptr && count != 0) return;
  recorded = std::make_unique<brinzel::RecordedInput>(std::vector<ReplayTick>(first, first + count));
  // The screens go on with the buttons up, whatever the mouse held.
  leftDown = rightDown = false;
  menuClick.clear();
  if (brinzel::State* state = current()) {
    state->buttonUp(0);
    state->buttonUp(1);
  }
}

void App::clickMenus() {
  const ReplayMenus::Click click = replayMenus.tick(currentState, fullScreen);
  if (click.kind == ReplayMenus::Click::Kind::none) return;
  brinzel::State& screen = *states[static_cast<std::size_t>(currentState)];
  screen.setPointer(click.x, click.y);
  if (click.kind == ReplayMenus::Click::Kind::press) screen.buttonDown(0);
  else screen.buttonUp(0);
}

void App::render(int tickCount, float fraction) {
  if (!active) return;  // nothing is drawn while inactive or minimised
  performance.renderStarted();
  platform::Device* device = view ? view->device() : nullptr;
  if (device != nullptr && !deviceReady(*device)) {
    frameWanted = true;  // the frame is owed once the device is back
    return;
  }
  if (device != nullptr && device->beginScene() >= 0) {
    device->clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    if (graphics2D) graphics2D->resetStatistics();
    states[static_cast<std::size_t>(currentState)]->render(tickCount, fraction);
    if (states[static_cast<std::size_t>(currentState)]->showsMenuBar()) runMenuBar();
    // A replay shows where the recorded player's pointer was during a level.
    const ReplayTick* pointer = recorded ? recorded->latest() : nullptr;
    if (graphics2D && pointer != nullptr && currentState == static_cast<int>(brinzel::ScreenIndex::game))
      ReplayPointer::draw(graphics2D->drawBuffer(), pointer->x, pointer->y);
    if (graphics2D) graphics2D->flush();
    screenFit.clearBars(*device);
    device->endScene();
  } else if (device == nullptr) {
    states[static_cast<std::size_t>(currentState)]->render(tickCount, fraction);
  }
  if (device != nullptr) {
    device->setTexture(0, nullptr);
    device->setStreamSource(0, nullptr, 0);
    device->present();
    frameRepeated = device->lastPresentRepeated();
  }
  menuClick.frameDone();
  performance.renderEnded();
  statisticsText = performance.summary();
  if (graphics2D) {
    // Appended piecewise: g++ 12 at -O3 mistakes "\n" + a temporary for an
    // overlapping copy (-Wrestrict in char_traits).
    statisticsText += '\n';
    statisticsText += graphics2D->statistics();
  }
}

bool App::deviceReady(platform::Device& device) {
  const platform::HRESULT level = device.testCooperativeLevel();
  if (level >= 0) return true;
  try {
    if (level == platform::D3DERR_DEVICENOTRESET) {
      if (view->device()->reset(view->presentParameters()) >= 0) {
        applyDeviceState();
        frameWanted = true;
      }
    } else if (level == platform::D3DERR_DEVICELOST) {
      platform::sleepMs(128);  // wait for the device instead of spinning
    } else {
      showError("rendering error");
    }
  } catch (const KestruneException& e) {
    showError(e.message());
  }
  return false;
}

void App::applyDeviceState() {
  if (view) view->applyGameState(screenFit);
}

void App::switchScreenMode(bool full) {
  if (view) {
    view->setFullScreen(full);
    view->open();  // same window and device, new style and back buffer
  }
  fullScreen = full;
  notifyHost(noticeFullScreen, full ? 1 : 0);
  applyDeviceState();
  frameWanted = true;
}

// ---- input and notifications -------------------------------------------------

void App::soundReady(SoundResult result) {
  // Nothing to hear: the sounds are never decoded.
  soundHeard = !result.failed && !result.silent;
  if (sounds) sounds->setAvailable(soundHeard);
  if (result.failed) {
    showError(result.message);
    if (host != nullptr) host->reportError(7, "");
    return;
  }
  // Sent, like the ready notice, so the host hears it first.
  if (result.silent) platform::sendMessage(hostWindow, MSG_GAME_NOTICE, noticeNoAudioDevice, 0);
  platform::sendMessage(hostWindow, MSG_SOUND_READY, 0, 0);
}

void App::notifyHost(GameNotice notice, platform::LPARAM value) {
  if (hostWindow != nullptr) platform::postMessage(hostWindow, MSG_GAME_NOTICE, notice, value);
}

void App::toggleSound() {
  soundOn = !soundOn;
  if (sounds) sounds->setSoundOn(soundOn);
  notifyHost(noticeSound, soundOn ? 1 : 0);
}

void App::keyDown(int key) {
  constexpr int keyP = 0x19;
  constexpr int keyM = 0x32;
  if (key == keyP) {
    patternsOn = !patternsOn;
    notifyHost(noticePatterns, patternsOn ? 1 : 0);
    frameWanted = true;
    return;
  }
  if (key == keyM) {
    toggleSound();
    return;
  }
  KeySteering::Actions actions;
  steering.keyDown(key, steeringScreen(), actions);
  steer(actions);
}

void App::stickMoved(int axis, int value) { steering.stickMoved(axis, value); }

KeySteering::Screen App::steeringScreen() const {
  KeySteering::Screen screen;
  screen.level = currentState == static_cast<int>(brinzel::ScreenIndex::game);
  ReplayMenus::place(currentState, fullScreen, screen.clickX, screen.clickY);
  return screen;
}

void App::steer(const KeySteering::Actions& actions) {
  for (const KeySteering::Action& action : actions) {
    if (!started) return;
    // During a replay the player's input plays no part: a press ends it.
    if (recorded) {
      if (action.kind == KeySteering::Action::Kind::press && !replayClicked) {
        replayClicked = true;
        notifyHost(noticeReplayClicked, 0);
      }
      continue;
    }
    brinzel::State* state = current();
    if (state == nullptr) return;
    // As the mouse's, except that a key press is no click on the menu bar.
    switch (action.kind) {
      case KeySteering::Action::Kind::move:
        pointerX = action.x;
        pointerY = action.y;
        state->setPointer(pointerX, pointerY);
        break;
      case KeySteering::Action::Kind::press:
        (action.button == 0 ? leftDown : rightDown) = true;
        state->buttonDown(action.button);
        break;
      case KeySteering::Action::Kind::release:
        (action.button == 0 ? leftDown : rightDown) = false;
        state->buttonUp(action.button);
        break;
    }
  }
}

void App::keyUp(int key) {
  {
    KeySteering::Actions actions;
    steering.keyUp(key, actions);
    steer(actions);
  }
  if (key != platform::KEY_ESCAPE || !fullScreen) return;
  try {
    leaveFullScreen();
  } catch (const KestruneException& e) {
    platform::messageBox(nullptr, e.message(), "Error", platform::MB_OK);
  }
}

platform::LRESULT App::handleMessage(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                     platform::LPARAM lParam) {
  using namespace platform;
  switch (message) {
    case WM_SIZE:
      active = !(wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE);
      // Frames are drawn at the window's own size, the layout letterboxed.
      if (active && view && view->resize(lowSigned16(lParam), highSigned16(lParam))) applyDeviceState();
      frameWanted = true;
      break;
    case WM_ACTIVATEAPP:
      active = (wParam & 1) != 0;
      frameWanted = true;
      if (!active) {
        // Keys and pad go quiet without the focus: nothing stays held.
        KeySteering::Actions actions;
        steering.clear(actions);
        steer(actions);
      }
      break;
    case WM_PAINT: frameWanted = true; break;
    case WM_CLOSE:
      // The player closed the game's own window: ending the game is the
      // host's call. Destroying the window here would leave the game
      // running without its GL context.
      if (hostWindow != nullptr) {
        platform::postMessage(hostWindow, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      if (wParam == SC_SIZE || wParam == SC_MOVE || wParam == SC_MAXIMIZE || wParam == SC_KEYMENU ||
          wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
        return 1;
      }
      break;
    case MSG_REPLAY:
      if (!started) return 0;
      startReplay(wParam, lParam);
      return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // During a replay the player's mouse plays no part: a click ends it.
      if (recorded) {
        const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
        if (press && !replayClicked) {
          replayClicked = true;
          notifyHost(noticeReplayClicked, 0);
        }
        break;
      }
      handleMouse(message, lParam);
      break;
    case MSG_DOWNLOAD: notifyDownload(wParam, lParam); break;
    case MSG_GAME_NOTICE: return hostWindow != nullptr ? platform::sendMessage(hostWindow, message, wParam, lParam) : 0;
    default: break;
  }
  return defWindowProc(window, message, wParam, lParam);
}

void App::handleMouse(platform::UINT message, platform::LPARAM lParam) {
  using namespace platform;
  switch (message) {
    case WM_MOUSEMOVE:
      if (started) {
        rawX = lowSigned16(lParam);
        rawY = highSigned16(lParam);
        screenFit.toLogical(rawX, rawY, pointerX, pointerY);
        if (brinzel::State* state = current()) state->setPointer(pointerX, pointerY);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (started) {
        const int button = message == WM_LBUTTONDOWN ? 0 : 1;
        (button == 0 ? leftDown : rightDown) = true;
        if (brinzel::State* state = current()) state->buttonDown(button);
        menuClick.press(button, pointerX, pointerY);
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (started) {
        const int button = message == WM_LBUTTONUP ? 0 : 1;
        (button == 0 ? leftDown : rightDown) = false;
        if (brinzel::State* state = current()) state->buttonUp(button);
        menuClick.release(button);
      }
      break;
    default: break;
  }
}

// Null once the teardown has deleted the screens (the viewport's window may
// still see a message while it is destroyed).
brinzel::State* App::current() {
  return states.empty() ? nullptr : states[static_cast<std::size_t>(currentState)].get();
}

void App::notifyDownload(platform::WPARAM index, platform::LPARAM lParam) {
  const int value = static_cast<int>(lParam);
  const bool known = index < states.size();
  // A screen that is no longer current has given up its downloads: a late
  // progress or completion must not run it. A failure is still reported.
  if (known && value <= 100 && index != static_cast<platform::WPARAM>(currentState)) return;
  if (value < 100) {
    if (known) states[index]->downloadProgress(static_cast<float>(value / 100.0));
  } else if (value == 100) {
    if (!known) return;
    try {
      states[index]->downloadFinished();
    } catch (const KestruneException& e) {
      showError(e.message());
      recordFailure("load state fail");
    }
  } else {
    // An unknown index has no text to give; the code still reaches the host.
    const std::string text = known ? states[index]->downloadError() : std::string();
    recordFailure(text + " err code " + std::to_string(value));
    sceneReached(GameScene::downloadFailed, static_cast<int>(index));
  }
}

}  // namespace kestrune
