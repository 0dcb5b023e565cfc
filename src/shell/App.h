#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/HostInterface.h"
#include "kestrune/platform/Device.h"
#include "render/ScreenFit.h"
#include "screens/State.h"
#include "screens/IGame.h"
#include "screens/ScreenOrder.h"
#include "audio_input/KeyboardListener.h"
#include "shell/KeySteering.h"
#include "shell/MenuClick.h"
#include "shell/Performance.h"
#include "shell/ReplayMenus.h"
#include "system/Runnable.h"
#include "audio_input/SoundSystemHost.h"
#include "audio_input/SoundSystemService.h"
#include "system/Thread.h"
#include "shell/Timeable.h"
#include "system/WindowProcHandler.h"

namespace brinzel {
class LevelArt;
class RecordedInput;
}  // namespace brinzel

namespace kestrune {

class Graphics2D;
class Keyboard;
class SoundManager;
class Viewport;

// What the game hands the engine (its screens), the engine's parts that talk
// to the machine (the real ones unless a test hands in others), and the test
// seams: fail one guarded construction step, or keep the game thread from
// starting.
struct AppOptions {
  enum class Fault { none, engine, other };
  // Makes the screen of each index (the game's factory, or a test's).
  std::function<std::unique_ptr<brinzel::State>(IGame* app, int index)> makeState;
  // The Direct3D object the viewport draws with, made on the game thread.
  std::function<std::unique_ptr<platform::Direct3D>()> direct3D = &platform::createDirect3D;
  // The sound library, made with the game.
  std::function<std::unique_ptr<SoundService>()> sound = [] { return std::make_unique<SoundSystemService>(); };
  int faultAtStep = 0;  // 1 to 7: the guarded construction step that throws
  Fault fault = Fault::none;
  bool startThread = true;
  ClockSource* clock = nullptr;
  // Every frame drawn at fraction 0, as if right on a tick: with 30 frames
  // a second, the frames of a loop that drew only after each tick.
  bool holdFractionAtZero = false;
};

// The single game object: owns the windows, the game thread and the screens;
// everything but construction, startGame and destruction runs on the game
// thread.
class App : public IGame,
            public KestruneApp,
            public Runnable,
            public Timeable,
            public SoundSystemHost,
            public KeyboardListener,
            public WindowProcHandler {
public:
  App(GameHost* host, platform::HWND parent, const LaunchSettings* settings, AppOptions options = {});
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // KestruneApp
  void startGame() override;
  void stopGame() override {}
  platform::HWND getWindow() override;

  // IGame
  brinzel::GameProgress* progress() override { return &gameProgress; }
  void quitGame() override { sendHostEvent("gameQuit", ""); }
  void loadMainResources() override;
  SoundManager* soundManager() override { return sounds.get(); }
  brinzel::LevelArt* levelArt() override { return art.get(); }
  Viewport* viewport() override { return view.get(); }
  Graphics2D* graphics() override { return graphics2D.get(); }
  void enterFullScreen() override { switchScreenMode(true); }
  bool isFullScreen() override { return fullScreen; }
  void leaveFullScreen() override { switchScreenMode(false); }
  ServerAccess* serverAccess() override { return &access; }
  ParcelMap& parcels() override { return parcelMap; }
  int nextState() override;
  void gameOver() override { requestedState = brinzel::ScreenIndex::gameOver; }
  void sendHostEvent(const char* name, const std::string& payload) override;
  void sceneReached(GameScene scene, int number) override;
  brinzel::RecordedInput* recordedInput() override { return recorded.get(); }
  bool eelPatterns() override { return patternsOn; }

  // Runnable: the game thread's body.
  void run() override;

  // Timeable
  void tick(int tickIndex) override;
  void render(int tickCount, float fraction) override;

  void soundReady(SoundResult result) override;
  void keyDown(int key) override;
  void keyUp(int key) override;
  void stickMoved(int axis, int value) override;

  platform::LRESULT handleMessage(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                  platform::LPARAM lParam) override;

  // "Error" box owned by the game's window; blocks the calling thread.
  void showError(const std::string& text);
  void applyDeviceState();
  // The game thread's half of startGame: device state, enter, started flag.
  void performStart();
  // Carries out a pending screen switch (one per pass of the main loop).
  void switchStates();

  int currentIndex() const { return brinzel::ScreenOrder::slot(currentState); }
  int requestedIndex() const { return brinzel::ScreenOrder::slot(requestedState); }
  bool hasFailed() const { return failed; }
  const std::string& failure() const { return failureText; }
  bool isStarted() const { return started; }
  bool isActive() const { return active; }
  bool soundIsOn() const { return soundOn; }
  brinzel::State* state(int index) { return states.at(static_cast<std::size_t>(index)).get(); }
  // The game thread's own message window: start command and download
  // notifications before a viewport exists. Null outside the thread's life.
  platform::HWND commandWindow() const { return command.load(); }
  // Set once the game thread's set-up has completed or failed.
  bool waitForSetUp(int timeoutMs) { return setUpDone.wait(timeoutMs); }

  static constexpr platform::UINT MSG_START = platform::WM_USER + 0x100;

private:
  void checkFault(int step) const;
  void setUp();
  void mainLoop();
  void tearDown();
  void releaseEngine();
  brinzel::State* current();
  brinzel::State& screenAt(brinzel::ScreenIndex index) { return *states[static_cast<std::size_t>(index)]; }
  bool deviceReady(platform::Device& device);  // the teardown's deletions, in their order
  void pumpMessages();
  // The player's mouse: pointer and buttons to the current screen.
  void handleMouse(platform::UINT message, platform::LPARAM lParam);
  // Keys and pad as the mouse (KeySteering): to the current screen.
  void steer(const KeySteering::Actions& actions);
  KeySteering::Screen steeringScreen() const;
  void toggleSound();
  void notifyDownload(platform::WPARAM index, platform::LPARAM value);
  void switchScreenMode(bool full);
  // Waits for a message, at most gameMs of game time (the next frame).
  void waitForWork(double gameMs);
  // Whether the display's swap waits for its refresh: a few frames of a
  // plain clear, presented back to back and timed.
  bool swapWaitsForRefresh();
  void screenEntered(brinzel::ScreenIndex screen);
  void runMenuBar();
  // The player quit the level: from the menu bar, or a replay's recording
  // ended inside a level as the recorded player quit there.
  void confirmQuit();
  // MSG_REPLAY: a recorded game drives the levels from now on.
  void startReplay(platform::WPARAM count, platform::LPARAM ticks);
  // A replay's own clicks on the screens between the levels.
  void clickMenus();
  void recordFailure(const std::string& text);
  // Posts a player's choice to the host's window (MSG_GAME_NOTICE).
  void notifyHost(GameNotice notice, platform::LPARAM value);
  static platform::LRESULT commandProcedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                            platform::LPARAM lParam);

  AppOptions options;
  platform::HWND window = nullptr;
  GameHost* host;
  // The launch size is the window's; the screens are laid out on this one,
  // which is letterboxed into whatever size the window or display has.
  static constexpr int layoutWidth = 736;
  static constexpr int layoutHeight = 584;
  int width = 0;
  int height = 0;
  std::atomic<bool> initialised{false};
  bool fullScreen = false;
  bool soundHeard = true;  // false once the sound library reports no device
  std::atomic<bool> started{false};
  std::atomic<bool> active{true};
  // The window needs a frame though no tick ran (exposed, resized, device
  // reset, screen mode switched).
  std::atomic<bool> frameWanted{false};
  bool failed = false;
  int maxFps = 60;
  bool swapWaits = false;
  bool frameRepeated = false;  // the last present left the window as it was
  std::unique_ptr<brinzel::LevelArt> art;
  std::unique_ptr<Graphics2D> graphics2D;
  std::unique_ptr<Viewport> view;
  std::unique_ptr<Thread> gameThread;
  std::string statisticsText;
  std::unique_ptr<platform::Event> stopEvent;
  platform::HWND parentWindow = nullptr;
  std::unique_ptr<Keyboard> keyboard;
  ScreenFit screenFit;
  int quitArmed = 0;
  std::vector<std::unique_ptr<brinzel::State>> states;
  brinzel::ScreenIndex currentState = brinzel::ScreenIndex::title;
  std::atomic<brinzel::ScreenIndex> requestedState{brinzel::ScreenIndex::title};
  std::string xmlDocument;  // the launch XML as UTF-8, read by the game thread
  Performance performance;
  ServerAccess access;
  std::unique_ptr<SoundService> soundService;
  std::unique_ptr<SoundManager> sounds;
  std::string failureText;
  ParcelMap parcelMap;
  bool soundOn = true;
  bool patternsOn = false;
  KeySteering steering;
  int pointerX = 0;
  int pointerY = 0;
  int rawX = 0;
  int rawY = 0;
  MenuClick menuClick;
  bool leftDown = false;
  bool rightDown = false;
  std::unique_ptr<brinzel::RecordedInput> recorded;
  bool replayClicked = false;  // told the host once
  ReplayMenus replayMenus;

  std::atomic<platform::HWND> command{nullptr};
  std::atomic<platform::HWND> outputWindow{nullptr};  // the viewport's window
  platform::Event setUpDone;
  bool classRegistered = false;
};

}  // namespace kestrune
