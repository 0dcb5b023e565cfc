// Construction, the game thread, the exports and destruction.
#include <atomic>
#include <thread>

#include "AppFixture.h"
#include "system/Runnable.h"
#include "system/Thread.h"
#include "render/Viewport.h"

using namespace kestrune;
using Reports = std::vector<FakeHost::Report>;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct Lifecycle : AppFixture {};

platform::BSTR bstr(const std::u16string& text) {
  return platform::sysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace

TEST_F(Lifecycle, ConstructionFailuresAreReportedAndTheGameStaysDestroyable) {
  struct Case {
    int step;
    AppOptions::Fault fault;
    FakeHost::Report expected;
  };
  const Case cases[] = {
      {1, AppOptions::Fault::engine, {600, "App (line 1) : injected failure"}},
      {4, AppOptions::Fault::other, {601, "unknown error"}},
      {6, AppOptions::Fault::engine, {600, "App (line 6) : injected failure"}},
      {7, AppOptions::Fault::other, {601, "unknown error"}},
  };
  for (const Case& c : cases) {
    // A host for each row, so that one row's report cannot be mistaken for another's.
    FakeHost local;
    AppOptions o = options(true);
    o.faultAtStep = c.step;
    o.fault = c.fault;
    auto app = std::make_unique<App>(&local, nullptr, &settings, std::move(o));
    app->startGame();  // no thread to carry it: returns at once
    // Destroyed before the reports are read, so the comparison also covers what destruction might
    // add: exactly one report per failure.
    app.reset();
    EXPECT_EQ(local.reports(), Reports{c.expected}) << "step " << c.step;
  }
}

TEST_F(Lifecycle, ATakenWindowClassFailsConstructionWithTheSystemError) {
  platform::WindowClass taken;
  // Registering the name first makes the app's own registration fail. The test does not unregister
  // it; the failed app does that.
  taken.name = "alignWnd";
  ASSERT_TRUE(platform::registerClass(taken));
  auto app = make(true);
  app.reset();
  const Reports expected{
      {600, "App (line 104) : register class failed value = " + std::to_string(platform::ERROR_CLASS_ALREADY_EXISTS)}};
  EXPECT_EQ(host.reports(), expected);
  // The failed game unregisters the class on its way out, so the next one works.
  auto next = make(true);
  next.reset();
  // The list still holds the first game's report, so a size of 1 means the second added none.
  EXPECT_EQ(host.reports().size(), 1u);
}

TEST_F(Lifecycle, StartCommandRunsOnTheGameThread) {
  auto app = make(true);
  app->startGame();
  EXPECT_TRUE(app->isStarted());
  // Nothing is waited for here: the test relies on startGame returning after the screen was
  // entered.
  EXPECT_EQ(log.take(), std::vector<std::string>{"0 enter"});
  EXPECT_EQ(sound.starts, 1);  // by the set-up, before the start
  // The screen is left during destruction. The log and the sound fake belong to the fixture, so
  // they can still be read afterwards.
  app.reset();
  EXPECT_EQ(log.take(), std::vector<std::string>{"0 leave"});
  EXPECT_TRUE(host.reports().empty());
  EXPECT_GE(sound.stops, 1);
}

TEST_F(Lifecycle, AFailureDuringPlayReachesTheHostOnlyWhenTheThreadEnds) {
  auto app = make(true);
  app->startGame();
  ASSERT_NE(app->commandWindow(), nullptr);
  // wParam 0 names the screen and lParam 250 the error, which together give "screen0.zip err code
  // 250". A send returns once the message is handled, so the failure can be checked on the next
  // line.
  platform::sendMessage(app->commandWindow(), MSG_DOWNLOAD, 0, 250);
  EXPECT_TRUE(app->hasFailed());
  EXPECT_TRUE(host.reports().empty());
  app.reset();
  EXPECT_EQ(host.reports(), (Reports{{-2, "screen0.zip err code 250"}}));
}

namespace {

// Global because the window procedure below is a plain function without a fixture to reach.
std::atomic<int> soundReadySeen{0};

platform::LRESULT hostProcedure(platform::HWND window, platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
  // A message with other parameters is not counted, so the test would then fail as if none had
  // come.
  if (message == MSG_SOUND_READY && w == 0 && l == 0) ++soundReadySeen;
  return platform::defWindowProc(window, message, w, l);
}

}  // namespace

TEST_F(Lifecycle, SoundReadyReachesTheHostWindow) {
  platform::WindowClass hostClass;
  hostClass.name = "testHostWnd";
  hostClass.procedure = &hostProcedure;
  platform::registerClass(hostClass);
  platform::HWND hostWindow = platform::createWindow("testHostWnd", "", 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(hostWindow, nullptr);
  // The counter outlives the test, so a repeated run in the same process would otherwise start at
  // 1 and skip the pumping.
  soundReadySeen = 0;

  App app(&host, hostWindow, &settings, options(false));
  // From another thread, as the sound system does: the send blocks until our pump handles it.
  std::thread game([&] { app.soundReady({false, ""}); });
  platform::Message message;
  for (int i = 0; i < 2000 && soundReadySeen == 0; ++i) {
    while (platform::peekMessage(message, true)) platform::dispatchMessage(message);
    platform::sleepMs(1);
  }
  game.join();
  EXPECT_EQ(soundReadySeen, 1);
  EXPECT_TRUE(host.reports().empty());
  platform::destroyWindow(hostWindow);
  platform::unregisterClass("testHostWnd");
}

TEST_F(Lifecycle, ExportsWithoutAGameDoNothing) {
  // Most of these calls return nothing, so for them the check is that they come back at all. Run
  // both before a game exists and after it is destroyed.
  auto untouched = [] {
    GAME_StartGame();
    GAME_StopGame();
    GAME_SetGameFocus();
    GAME_SetGameVariable(1, 2);
    GAME_SetServerTime(3, 4);
    GAME_StartTime();
    GAME_SetContextMenu(5);
    GAME_OnSupportFileDownloadProgress(6, 7, 8);
    EXPECT_EQ(GAME_GetWindow(), nullptr);
    EXPECT_FALSE(GAME_GetIUnknown());
    EXPECT_EQ(GAME_GetXML(), "");
  };
  // Destroying with no game must be harmless too.
  GAME_Destroy();
  untouched();

  KestruneApp* game = GAME_Create(&host, nullptr, &settings);  // null server address and XML
  ASSERT_NE(game, nullptr);
  // The exports do not offer the wait for the set-up, so the test goes to the class behind the
  // interface.
  auto* app = dynamic_cast<App*>(game);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->serverAccess()->serverUrl, "");
  ASSERT_TRUE(app->waitForSetUp(5000));
  EXPECT_EQ(GAME_GetWindow(), app->getWindow());
  EXPECT_FALSE(GAME_GetIUnknown());
  EXPECT_EQ(GAME_GetXML(), "");
  GAME_Destroy();
  // The second call finds no game and must do nothing.
  GAME_Destroy();
  untouched();
  // Only the missing server may be reported (sound unavailable, 7).
  for (const auto& report : host.reports()) EXPECT_EQ(report.code, 7) << report.text;
}

TEST_F(Lifecycle, WithoutAViewportTheWindowIsTheDesktop) {
  auto app = make(false);  // no game thread: nothing opens the viewport
  EXPECT_EQ(app->getWindow(), platform::desktopWindow());
  app.reset();
  app = make(true);
  ASSERT_TRUE(app->waitForSetUp(5000));
  ASSERT_NE(app->viewport(), nullptr) << app->failure();
  EXPECT_EQ(app->getWindow(), app->viewport()->window());
}

TEST_F(Lifecycle, LaunchSettingsAndGameDataAreRead) {
  host.record.cookie = "c=1";
  // The launch settings give an address as well, and theirs is expected to win; the cookie still
  // comes from this record.
  host.record.serverUrl = "ignored";
  settings.serverAddress = bstr(u"http://127.0.0.1:8080");
  settings.xmlDocument = bstr(u"<gamedata randomseed=\"77\" sfx=\"2\"><text id=\"a\">b</text></gamedata>");
  auto app = make(true);
  platform::sysFreeString(settings.serverAddress);  // read only during construction
  platform::sysFreeString(settings.xmlDocument);
  settings = {};
  EXPECT_EQ(app->serverAccess()->serverUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(app->serverAccess()->cookie, "c=1");
  ASSERT_TRUE(app->waitForSetUp(5000));
  EXPECT_EQ(app->progress()->seed, 77);
  // The document says sfx="2", and any integer but 1 means off. Lives and time are not in the
  // document, so the values below are the game's starting ones.
  EXPECT_FALSE(app->soundIsOn());
  EXPECT_EQ(app->progress()->lives, 3);
  EXPECT_EQ(app->progress()->timeLeft, 4500);
}

TEST_F(Lifecycle, FiftyGamesInARow) {
  // The real set-up: viewport, sound system, strings, keyboard, screens.
  // With no server the downloads fail, which the game reports (7 for sound,
  // -2 with an " err code " text at the end); nothing else may go wrong.
  for (int i = 0; i < 50; ++i) {
    ASSERT_NE(GAME_Create(&host, nullptr, &settings), nullptr);
    // Every other game is destroyed without being started, possibly while its set-up is still
    // running.
    if (i % 2 == 0) GAME_StartGame();
    GAME_Destroy();
    for (const auto& report : host.reports()) {
      // rfind with position 0 is a prefix test. A viewport failure means that the machine cannot
      // run this test, so it is skipped, not failed.
      if (report.code == -2 && report.text.rfind("Viewport", 0) == 0) GTEST_SKIP() << "no GL context: " << report.text;
    }
  }
  for (const auto& report : host.reports()) {
    if (report.code == 7) continue;
    EXPECT_EQ(report.code, -2) << report.text;
    EXPECT_NE(report.text.find(" err code "), std::string::npos) << report.text;
  }
}

namespace {

// A body that serves its queue until told to quit.
struct Pumping : Runnable {
  // Set on the body's thread and polled by the test's, hence atomic.
  std::atomic<bool> running{false};
  void run() override {
    running = true;
    platform::Message message;
    // Messages are taken and dropped; getMessage returns false on the quit message, which ends
    // run().
    while (platform::getMessage(message)) {
    }
  }
};

struct Throwing : Runnable {
  void run() override { throw std::runtime_error("boom"); }
};

}  // namespace

TEST(Thread, DestructionAsksTheBodyToQuitAndJoins) {
  // Declared outside the inner block so that it outlives the thread and its flags can be read
  // after the join.
  Pumping body;
  {
    Thread thread(&body);
    thread.start();
    // Waits until the body is in run(), so that the destructor is tested on a thread that is
    // really serving its queue.
    for (int i = 0; i < 2000 && !body.running; ++i) platform::sleepMs(1);
    ASSERT_TRUE(body.running);
  }
  EXPECT_TRUE(body.finished);
  EXPECT_EQ(body.failed, 0);
}

TEST(Thread, AnExceptionMarksTheBodyFailed) {
  Throwing body;
  Thread thread(&body);
  thread.start();
  // An exception leaving a thread's function would end the whole process, so reaching this line's
  // result shows that it was caught and recorded in the body.
  ASSERT_TRUE(thread.join(5000));
  EXPECT_TRUE(body.finished);
  EXPECT_EQ(body.failed, 1);
}
