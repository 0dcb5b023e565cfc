// What the game tells the window of a standalone host: the player closing the
// game's window, the choices it may remember, and a sound system without an
// output device.
#include <thread>
#include <utility>

#include "AppFixture.h"
#include "screens/RecordedInput.h"

using namespace kestrune;

namespace {

using Seen = std::vector<std::pair<platform::UINT, platform::WPARAM>>;

// A window that plays the host: its procedure records what the app sends it, and taken() hands the
// record to the test.
struct HostWindow : AppFixture {
  platform::HWND hostWindow = nullptr;
  // Held by the procedure while it appends and by taken() while it copies.
  std::mutex seenLock;
  Seen seen;  // message and wParam; notices also carry their lParam in `values`
  std::vector<platform::LPARAM> values;

  // Static, because a window procedure has no object; the fixture comes back from the window's
  // user data. That is set after createWindow returns, so messages sent during creation find null
  // and get the default handling.
  static platform::LRESULT procedure(platform::HWND window, platform::UINT message, platform::WPARAM w,
                                     platform::LPARAM l) {
    auto* self = static_cast<HostWindow*>(platform::getWindowUserData(window));
    if (self != nullptr &&
        (message == platform::WM_CLOSE || message == MSG_GAME_NOTICE || message == MSG_SOUND_READY)) {
      std::lock_guard guard(self->seenLock);
      self->seen.emplace_back(message, w);
      // Each recorded message adds its lParam, WM_CLOSE and MSG_SOUND_READY included, so a test
      // that compares the whole of values must count those as well.
      self->values.push_back(l);
      return 0;  // a host window's close is the host's business
    }
    return platform::defWindowProc(window, message, w, l);
  }

  void SetUp() override {
    platform::WindowClass hostClass;
    hostClass.name = "noticeHostWnd";
    hostClass.procedure = &procedure;
    ASSERT_TRUE(platform::registerClass(hostClass));
    hostWindow = platform::createWindow("noticeHostWnd", "", 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(hostWindow, nullptr);
    platform::setWindowUserData(hostWindow, this);
  }
  // By now the App, a local of the test body, is gone, so it cannot send to a destroyed window.
  // The window goes before the class it was made from.
  void TearDown() override {
    platform::destroyWindow(hostWindow);
    platform::unregisterClass("noticeHostWnd");
  }

  // Handles what is queued and returns without waiting; a test that expects a message from another
  // thread has to call it repeatedly.
  void pump() {
    platform::Message message;
    while (platform::peekMessage(message, true)) platform::dispatchMessage(message);
  }
  // Pumps before locking: dispatching runs the procedure, which takes the same non-recursive
  // mutex, so the other order would deadlock. The record is copied, not emptied, so a second call
  // returns the earlier messages again.
  Seen taken() {
    pump();
    std::lock_guard guard(seenLock);
    return seen;
  }
};

}  // namespace

TEST_F(HostWindow, ClosingTheGameWindowAsksTheHostAndKeepsTheWindow) {
  App app(&host, hostWindow, &settings, options(false));
  // No game thread opens a viewport here, so the test makes a plain window for it and hands the
  // close to the app directly.
  platform::WindowClass viewportClass;
  viewportClass.name = "noticeViewportWnd";
  ASSERT_TRUE(platform::registerClass(viewportClass));
  platform::HWND viewport = platform::createWindow("noticeViewportWnd", "", 0, 0, 0, 0, 10, 10, nullptr);
  ASSERT_NE(viewport, nullptr);

  EXPECT_EQ(app.handleMessage(viewport, platform::WM_CLOSE, 0, 0), 0);
  // The default would destroy it and leave the game drawing without a context.
  EXPECT_TRUE(platform::isWindow(viewport));
  EXPECT_EQ(taken(), (Seen{{platform::WM_CLOSE, 0}}));

  platform::destroyWindow(viewport);
  platform::unregisterClass("noticeViewportWnd");
}

TEST_F(HostWindow, ScreenModeChangesAreToldWithTheModeNowShown) {
  App app(&host, hostWindow, &settings, options(false));
  app.enterFullScreen();
  app.leaveFullScreen();
  EXPECT_EQ(taken(), (Seen{{MSG_GAME_NOTICE, noticeFullScreen}, {MSG_GAME_NOTICE, noticeFullScreen}}));
  // Both notices carry the same wParam, so the lParam alone tells them apart: 1 after entering
  // full screen, 0 after leaving.
  EXPECT_EQ(values, (std::vector<platform::LPARAM>{1, 0}));
}

// P switches the eels' patterns and M the sound, each told as the menu
// bar's sound switch is.
TEST_F(HostWindow, ThePatternAndSoundKeysAreToldToTheHost) {
  App app(&host, hostWindow, &settings, options(false));
  app.performStart();
  EXPECT_FALSE(app.eelPatterns());
  // 0x19 is the P key and 0x32, below, the M key.
  app.keyDown(0x19);
  EXPECT_TRUE(app.eelPatterns());
  app.keyDown(0x32);
  EXPECT_FALSE(app.soundIsOn());
  app.keyDown(0x19);
  EXPECT_FALSE(app.eelPatterns());
  EXPECT_EQ(
      taken(),
      (Seen{{MSG_GAME_NOTICE, noticePatterns}, {MSG_GAME_NOTICE, noticeSound}, {MSG_GAME_NOTICE, noticePatterns}}));
  // In order: patterns on, sound off, patterns off again.
  EXPECT_EQ(values, (std::vector<platform::LPARAM>{1, 0, 0}));
}

TEST_F(AppFixture, TheGameDataCanAskForPatternsFromTheStart) {
  // The length is given by hand and must match the literal: 24 UTF-16 units. The string is freed
  // right after construction, before the set-up is waited for, so the app must have read it by
  // then.
  settings.xmlDocument = platform::sysAllocStringLen(u"<gamedata patterns=\"1\"/>", 24);
  auto app = make(true);
  platform::sysFreeString(settings.xmlDocument);
  settings.xmlDocument = nullptr;
  ASSERT_TRUE(app->waitForSetUp(5000));
  EXPECT_TRUE(app->eelPatterns());
}

TEST_F(HostWindow, SilentSoundIsToldBeforeSoundReady) {
  App app(&host, hostWindow, &settings, options(false));
  // Both rounds use the same app, so the record is emptied before each; a silent sound system is
  // expected to send one message more than a working one.
  for (bool silent : {false, true}) {
    {
      std::lock_guard guard(seenLock);
      seen.clear();
    }
    // From another thread, as the sound system does: both are blocking sends.
    std::thread game([&] { app.soundReady({false, "", silent}); });
    // The sender is blocked until this thread pumps, so joining first would hang. taken() pumps on
    // each pass, and the loop gives up after 5000 passes if the messages do not come.
    for (int i = 0; i < 5000 && taken().size() < (silent ? 2u : 1u); ++i) platform::sleepMs(1);
    game.join();
    const Seen expected =
        silent ? Seen{{MSG_GAME_NOTICE, noticeNoAudioDevice}, {MSG_SOUND_READY, 0}} : Seen{{MSG_SOUND_READY, 0}};
    EXPECT_EQ(taken(), expected) << "silent " << silent;
  }
}

namespace {

// Takes the length from the text, so nothing is counted by hand. The caller frees the result with
// sysFreeString.
platform::BSTR bstr(const std::u16string& text) {
  return platform::sysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace

TEST_F(AppFixture, TheGameDataCanAskForFullScreenFromTheStart) {
  for (const auto& [xml, full] :
       {std::pair{u"<gamedata fullscreen=\"1\"/>", true}, std::pair{u"<gamedata fullscreen=\"0\"/>", false},
        std::pair{u"<gamedata/>", false}}) {
    settings.xmlDocument = bstr(xml);
    auto app = make(true);
    platform::sysFreeString(settings.xmlDocument);
    settings.xmlDocument = nullptr;
    ASSERT_TRUE(app->waitForSetUp(5000));
    EXPECT_EQ(app->isFullScreen(), full);
  }
}

TEST_F(HostWindow, AReplayTakesTheLevelsInputAndAClickOfThePlayerEndsIt) {
  App app(&host, hostWindow, &settings, options(false));
  // The message carries the number of ticks in wParam and the address of the first in lParam.
  const ReplayTick ticks[2] = {{300, 500, 1}, {310, 505, 0}};
  const auto recording = reinterpret_cast<platform::LPARAM>(ticks);
  EXPECT_EQ(app.handleMessage(app.getWindow(), MSG_REPLAY, 2, recording), 0) << "refused before the start";
  EXPECT_EQ(app.recordedInput(), nullptr);
  app.performStart();
  // Drops what the start logged, so that the next comparison sees just what the replay caused:
  // buttons 0 and 1 let go on screen 0.
  log.take();
  ASSERT_EQ(app.handleMessage(app.getWindow(), MSG_REPLAY, 2, recording), 1);
  ASSERT_NE(app.recordedInput(), nullptr);
  EXPECT_EQ(app.recordedInput()->size(), 2u);
  EXPECT_EQ(log.take(), (std::vector<std::string>{"0 up 0", "0 up 1"}));

  // The player's mouse reaches no screen; the first press is told, once.
  for (platform::UINT message : {platform::WM_MOUSEMOVE, platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP,
                                 platform::WM_RBUTTONDOWN, platform::WM_LBUTTONDOWN})
    app.handleMessage(app.getWindow(), message, 0, platform::makeLParam(40, 40));
  EXPECT_TRUE(log.take().empty());
  // Three of the five messages are presses (left, right, left), yet one notice is expected.
  EXPECT_EQ(taken(), (Seen{{MSG_GAME_NOTICE, noticeReplayClicked}}));
}

// The logging screen reads no input itself, so the test takes the level's part and calls next() on
// the recording.
TEST_F(HostWindow, AReplayWhoseRecordingStopsInsideALevelQuitsThereAsItsPlayerDid) {
  App app(&host, hostWindow, &settings, options(false));
  app.performStart();
  const ReplayTick ticks[1] = {{300, 500, 0}};
  app.handleMessage(app.getWindow(), MSG_REPLAY, 1, reinterpret_cast<platform::LPARAM>(ticks));
  app.tick(0);
  EXPECT_EQ(app.requestedIndex(), 0) << "nothing asked past the end yet";
  ReplayTick taken1;
  EXPECT_TRUE(app.recordedInput()->next(taken1));
  // The recording holds one tick. The first next() returns it and the second fails; that failed
  // read, not the mere end of the data, is what the following app.tick acts on.
  EXPECT_FALSE(app.recordedInput()->next(taken1));  // a level wants one more
  app.tick(1);
  // The quit shows in three places: another screen is requested, progress is marked ended, and the
  // host is told.
  EXPECT_EQ(app.requestedIndex(), 4);
  EXPECT_EQ(app.progress()->ended, 1);
  EXPECT_EQ(taken(), (Seen{{MSG_GAME_NOTICE, noticeQuit}}));
  app.tick(2);
  // taken() still holds the first notice, so a repeated one would show here as a second entry.
  EXPECT_EQ(taken(), (Seen{{MSG_GAME_NOTICE, noticeQuit}})) << "once";
}
