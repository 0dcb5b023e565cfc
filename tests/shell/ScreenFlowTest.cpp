// The screen flow and the window messages, driven on the test's own thread
// (no game thread): the test stands in for the game thread's pump.
#include "AppFixture.h"

using namespace kestrune;
using Lines = std::vector<std::string>;

namespace {

// nextState and gameOver only record a request here; the current screen changes when the test
// calls switchStates itself, so each case decides when that happens.
struct ScreenFlow : AppFixture {
  std::unique_ptr<App> app = make(false);
  // Calls the handler directly instead of going through a queue, so its effects are in the log and
  // the state when it returns.
  platform::LRESULT send(platform::UINT message, platform::WPARAM w, platform::LPARAM l) {
    return app->handleMessage(app->getWindow(), message, w, l);
  }
  // Empties the log of the "0 enter" line, so the tests that follow compare only what they cause
  // themselves.
  void started() {
    app->performStart();
    log.take();
  }
};

}  // namespace

TEST_F(ScreenFlow, StartEntersTheTitleScreenOnce) {
  EXPECT_FALSE(app->isStarted());
  app->performStart();
  app->performStart();
  EXPECT_TRUE(app->isStarted());
  EXPECT_EQ(log.take(), Lines{"0 enter"});
}

TEST_F(ScreenFlow, SwitchLeavesEntersAndReplaysButtonsAndPointer) {
  started();
  send(platform::WM_MOUSEMOVE, 0, platform::makeLParam(100, 50));
  send(platform::WM_LBUTTONDOWN, 0, 0);
  send(platform::WM_RBUTTONDOWN, 0, 0);
  send(platform::WM_RBUTTONUP, 0, 0);
  EXPECT_EQ(log.take(), (Lines{"0 pointer 100,50", "0 down 0", "0 down 1", "0 up 1"}));

  // The return value is the screen the request was made from, not its target; the target is read
  // with requestedIndex.
  EXPECT_EQ(app->nextState(), 0);
  app->switchStates();
  // The new screen never saw the earlier clicks, so it is told the present state after its enter:
  // button 0 is still held, button 1 was released again, then the pointer's last place.
  EXPECT_EQ(log.take(), (Lines{"0 leave", "1 enter", "1 down 0", "1 up 1", "1 pointer 100,50"}));
  EXPECT_EQ(app->currentIndex(), 1);

  app->switchStates();  // already current: nothing happens
  EXPECT_TRUE(log.take().empty());
}

TEST_F(ScreenFlow, OnlyTheLastOfTwoRequestsIsCarriedOut) {
  started();
  app->nextState();
  app->gameOver();
  app->switchStates();
  // The request for screen 4 replaced the one for screen 1, which is never entered. With no mouse
  // input so far, both buttons count as up and the pointer as 0,0.
  EXPECT_EQ(log.take(), (Lines{"0 leave", "4 enter", "4 up 0", "4 up 1", "4 pointer 0,0"}));
}

TEST_F(ScreenFlow, SuccessorTable) {
  started();
  // Each row is the current screen and the one requested after it. Screen 3 leads back to 2, so
  // the two alternate until gameOver.
  const int expected[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 2}};
  for (const auto& step : expected) {
    ASSERT_EQ(app->currentIndex(), step[0]);
    EXPECT_EQ(app->nextState(), step[0]);
    EXPECT_EQ(app->requestedIndex(), step[1]);
    app->switchStates();
  }
  app->gameOver();
  app->switchStates();
  EXPECT_EQ(app->nextState(), 4);
  // Screen 4 has no successor and requests itself, which switchStates treats as already current.
  EXPECT_EQ(app->requestedIndex(), 4);
}

TEST_F(ScreenFlow, MouseIsIgnoredBeforeTheStart) {
  send(platform::WM_MOUSEMOVE, 0, platform::makeLParam(-3, 7));
  send(platform::WM_LBUTTONDOWN, 0, 0);
  send(platform::WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(log.take().empty());
  app->performStart();
  // The negative x travels as the 16-bit value 65533 and has to be sign-extended to come out as
  // -3. The log also shows that the input before the start was not replayed on entering.
  send(platform::WM_MOUSEMOVE, 0, platform::makeLParam(-3, 7));  // signed 16-bit halves
  EXPECT_EQ(log.take(), (Lines{"0 enter", "0 pointer -3,7"}));
}

TEST_F(ScreenFlow, ActivationAndRefusedSystemCommands) {
  send(platform::WM_SIZE, platform::SIZE_MINIMIZED, 0);
  EXPECT_FALSE(app->isActive());
  send(platform::WM_SIZE, platform::SIZE_RESTORED, 0);
  EXPECT_TRUE(app->isActive());
  send(platform::WM_SIZE, platform::SIZE_MAXHIDE, 0);
  EXPECT_FALSE(app->isActive());
  send(platform::WM_ACTIVATEAPP, 3, 0);
  EXPECT_TRUE(app->isActive());
  // Both 3 and 2 are nonzero, yet only 3 activates, so the parameter must not be read as a plain
  // true or false.
  send(platform::WM_ACTIVATEAPP, 2, 0);
  EXPECT_FALSE(app->isActive());

  for (platform::WPARAM refused : {platform::SC_SIZE, platform::SC_MOVE, platform::SC_MAXIMIZE, platform::SC_KEYMENU,
                                   platform::SC_SCREENSAVE, platform::SC_MONITORPOWER}) {
    EXPECT_EQ(send(platform::WM_SYSCOMMAND, refused, 0), 1) << refused;
  }
  // The low bits are not masked off before the comparison, so this value matches none of the
  // refused commands and gets 0.
  EXPECT_EQ(send(platform::WM_SYSCOMMAND, platform::SC_MOVE + 2, 0), 0);  // only exact values
}

TEST_F(ScreenFlow, DownloadNotifications) {
  send(MSG_DOWNLOAD, 0, 42);
  send(MSG_DOWNLOAD, 0, 100);
  send(MSG_DOWNLOAD, 1, 100);  // not the current screen: a late notice is dropped
  send(MSG_DOWNLOAD, 1, 99);
  send(MSG_DOWNLOAD, 5, 100);  // no such screen
  send(MSG_DOWNLOAD, 5, 50);
  // The first parameter is the screen and the second a percentage: 42 arrives as 0.42 and 100 as
  // finished. The notices for screens 1 and 5 leave no line.
  EXPECT_EQ(log.take(), (Lines{"0 progress 0.420000", "0 finished"}));
  EXPECT_FALSE(app->hasFailed());

  // Values above 100 are error codes, not progress.
  send(MSG_DOWNLOAD, 0, 250);
  EXPECT_TRUE(app->hasFailed());
  EXPECT_EQ(app->failure(), "screen0.zip err code 250");
  EXPECT_TRUE(host.reports().empty());  // the host hears of it when the thread ends
}

TEST_F(ScreenFlow, AFailedLoadIsRecordedAndTheScreenStays) {
  auto o = options(false);
  o.makeState = [this](IGame* game, int index) {
    auto state = std::make_unique<LoggingState>(game, index, log);
    // Only the title's load fails. The notice of 100 triggers that load, and the failure ends up
    // as text in the app instead of leaving handleMessage as an exception.
    state->failLoad = index == 0;
    return state;
  };
  app = make(std::move(o));
  send(MSG_DOWNLOAD, 0, 100);
  EXPECT_EQ(app->failure(), "load state fail");
  EXPECT_EQ(app->currentIndex(), 0);
  EXPECT_EQ(app->requestedIndex(), 0);
}

TEST_F(ScreenFlow, EscapeLeavesFullScreenOnly) {
  app->keyUp(platform::KEY_ESCAPE);
  EXPECT_FALSE(app->isFullScreen());
  app->enterFullScreen();
  app->keyUp(2);
  EXPECT_TRUE(app->isFullScreen());
  app->keyUp(platform::KEY_ESCAPE);
  EXPECT_FALSE(app->isFullScreen());
}

TEST_F(ScreenFlow, FailedSoundIsReportedAsSeven) {
  app->soundReady({true, "bass.dll: init failed"});
  // The host gets the code alone; the library's message is not passed on.
  EXPECT_EQ(host.reports(), (std::vector<FakeHost::Report>{{7, ""}}));
}

TEST_F(ScreenFlow, LoadingMainResourcesWithoutTheMainPackIsAClearError) {
  EXPECT_THROW(app->loadMainResources(), KestruneException);
}

namespace {

// A host window on the test's thread: what the game posts to it waits in the
// test's queue.
struct ToTheHost : AppFixture {
  static platform::HWND makeHostWindow() {
    platform::WindowClass windowClass;
    windowClass.name = "screenFlowHost";
    platform::registerClass(windowClass);
    return platform::createWindow("screenFlowHost", "", 0, 0, 0, 0, 0, 0, nullptr);
  }
  // Declared before app because members are initialised in this order and the App constructor
  // takes the window.
  platform::HWND hostWindow = makeHostWindow();
  std::unique_ptr<App> app = std::make_unique<App>(&host, hostWindow, &settings, options(false));

  ~ToTheHost() override {
    // The app must go while its host window still exists; left to the member's own destruction, it
    // would outlive the window. The class goes last, once no window uses it.
    app.reset();
    platform::destroyWindow(hostWindow);
    platform::unregisterClass("screenFlowHost");
  }
  // "scene S N" or "tick N" for each message the host's window got.
  Lines told() {
    Lines out;
    platform::Message m;
    while (platform::peekMessage(m, true)) {
      // Messages for other windows on this thread have already left the queue and are dropped
      // here.
      if (m.hwnd != hostWindow) continue;
      if (m.message == MSG_GAME_SCENE)
        out.push_back("scene " + std::to_string(m.wParam) + " " + std::to_string(m.lParam));
      else if (m.message == MSG_GAME_TICK) out.push_back("tick " + std::to_string(m.wParam));
    }
    return out;
  }
};

}  // namespace

// Scene numbers are not screen indexes: screens 0 to 4 arrive as 0, 2, 3, 4 and 5, and a failure
// arrives as 6.
TEST_F(ToTheHost, EachScreenEnteredAndEachTickIsPostedToTheHostWindow) {
  app->performStart();
  EXPECT_EQ(told(), Lines{"scene 0 0"});  // the title
  app->nextState();
  app->switchStates();
  app->tick(7);
  EXPECT_EQ(told(), (Lines{"scene 2 1", "tick 7"}));  // page 1, then the tick
  app->progress()->level = 2;                         // as the level screen's enter sets it
  app->nextState();
  app->switchStates();
  app->nextState();
  app->switchStates();
  app->gameOver();
  app->switchStates();
  EXPECT_EQ(told(), (Lines{"scene 3 2", "scene 4 2", "scene 5 0"}));
  // A pack that cannot be fetched: the screen stays, the host hears of it.
  app->handleMessage(app->getWindow(), MSG_DOWNLOAD, 0, 101);
  // Screen 4 is current, yet the code 101 for screen 0 counts: failures are not dropped as late
  // progress is.
  EXPECT_EQ(told(), Lines{"scene 6 0"});
  EXPECT_TRUE(app->hasFailed());
}

// Keys reach the screens as the mouse does: Enter clicks where the title
// takes its click; in a level a held arrow moves the pointer a step each
// tick and space holds the left button; losing the focus lets go.
TEST_F(ScreenFlow, KeysBecomePointerMovesAndButtons) {
  constexpr int enter = 0x1C, space = 0x39, right = 0xCD;
  started();
  app->keyDown(enter);
  app->keyUp(enter);
  EXPECT_EQ(log.take(), (Lines{"0 pointer 504,388", "0 down 0"}));
  app->tick(0);  // sees it held
  app->tick(1);
  Lines title;
  for (const std::string& line : log.take())
    if (line.find("up") != std::string::npos) title.push_back(line);
  EXPECT_EQ(title, (Lines{"0 up 0"}));
  app->nextState();
  app->switchStates();
  app->nextState();
  app->switchStates();
  ASSERT_EQ(app->currentIndex(), 2);
  send(platform::WM_MOUSEMOVE, 0, platform::makeLParam(100, 520));
  log.take();
  app->keyDown(right);
  app->tick(0);
  app->tick(1);
  app->keyUp(right);
  app->tick(2);
  app->keyDown(space);
  send(platform::WM_ACTIVATEAPP, 0, 0);
  Lines input;
  for (const std::string& line : log.take())
    if (line.find("pointer") != std::string::npos || line.find("down") != std::string::npos ||
        line.find(" up ") != std::string::npos)
      input.push_back(line);
  const std::string first = "2 pointer " + std::to_string(100 + KeySteering::keySpeed) + ",520";
  const std::string second = "2 pointer " + std::to_string(100 + 2 * KeySteering::keySpeed) + ",520";
  EXPECT_EQ(input, (Lines{first, second, "2 down 0", "2 up 0"}));
}
