// The host's view of the game's time: events and scenes are stamped with
// the game tick that sent them, in the order the game posted them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/EventLog.h"
#include "host/GameTimeline.h"
#include "host/HostGame.h"
#include "host/HostOptions.h"
#include "kestrune/HostInterface.h"

namespace brinzel::host {
namespace {

using kestrune::GameScene;

// Gives a test its own window to post to. The destructor takes the window down before its class,
// the reverse of the order in which they were made.
struct HostWindow {
  HostWindow() {
    platform::WindowClass windowClass;
    windowClass.name = "hostGameTest";
    platform::registerClass(windowClass);
    window = platform::createWindow("hostGameTest", "", 0, 0, 0, 0, 0, 0, nullptr);
  }
  ~HostWindow() {
    platform::destroyWindow(window);
    platform::unregisterClass("hostGameTest");
  }
  // Posting only queues the message. Nothing is handled until a test drains the queue with
  // peekMessage, which lets a test pile up ticks first.
  void post(platform::UINT message, platform::WPARAM w = 0, platform::LPARAM l = 0) const {
    platform::postMessage(window, message, w, l);
  }
  platform::HWND window = nullptr;
};

// The calls on the game and the direct posts share one queue, so their order in the code is the
// order the loop below sees. What is checked is that an event keeps the tick posted before it,
// even though the host reads it much later.
TEST(HostGame, StampsWhatTheGameReportsWithTheTickThatSentIt) {
  const std::string path = ::testing::TempDir() + "host_game_test.jsonl";
  {
    EventLog log(path);
    HostGame game(log, {});
    HostWindow host;
    ASSERT_NE(host.window, nullptr);
    game.setWindow(host.window);
    // The game thread runs three ticks ahead before the host looks at all.
    host.post(kestrune::MSG_GAME_TICK, 0);
    game.sendEvent("gameStart", "");
    host.post(kestrune::MSG_GAME_SCENE, static_cast<platform::WPARAM>(GameScene::titleButtons), 0);
    host.post(kestrune::MSG_GAME_TICK, 1);
    host.post(kestrune::MSG_GAME_TICK, 2);
    game.sendEvent("playData", "10,...");
    game.reportError(7, "");
    host.post(kestrune::MSG_GAME_TICK, 3);
    host.post(kestrune::MSG_GAME_SCENE, static_cast<platform::WPARAM>(GameScene::level), 1);
    host.post(platform::WM_USER + 1);  // not the timeline's

    GameTimeline timeline;
    int others = 0;
    platform::Message message;
    // Drains the queue until it is empty. follow returns false for a message it does not take,
    // which should happen once here, for WM_USER + 1.
    while (platform::peekMessage(message, true)) {
      if (!game.follow(message.message, message.wParam, message.lParam, timeline)) ++others;
    }
    const double tick = GameTimeline::msPerTick;
    EXPECT_EQ(others, 1);
    EXPECT_DOUBLE_EQ(timeline.nowMs(), 3 * tick);
    // gameStart was sent between tick 0 and tick 1, so it is stamped 0 although the timeline
    // stands at tick 3 by now.
    EXPECT_EQ(timeline.seenAt("gameStart", 1), 0.0);
    EXPECT_EQ(timeline.seenAt("titleButtons", 1), 0.0);
    EXPECT_EQ(timeline.seenAt("playData", 1), 2 * tick);
    EXPECT_EQ(timeline.seenAt("error", 1), 2 * tick);
    // The scene's number travels in the message's last argument and becomes part of the name:
    // level with 1 is sighted as "level1".
    EXPECT_EQ(timeline.seenAt("level1", 1), 3 * tick);
    // Sightings are counted from 1. A second one that has not happened and a number of 0 both give
    // no time instead of an error.
    EXPECT_EQ(timeline.seenAt("playData", 2), std::nullopt);
    EXPECT_EQ(timeline.seenAt("playData", 0), std::nullopt);
  }
  // The log went out of scope with the block above, so the file is read only after its writer is
  // gone.
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"host\": \"scene titleButtons\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"host\": \"scene level1\""), std::string::npos) << text;
  // Scenes are the host's own lines: the game's events stay as they were.
  EXPECT_EQ(text.find("\"event\": \"titleButtons\""), std::string::npos) << text;
  std::remove(path.c_str());
}

// Four reports go in and two messages must come out. gameEnd and error 7 leave the game running
// and post no ending, while error -2 posts a failure and gameQuit a quit, both carrying the game
// number 3 in wParam.
TEST(HostGame, HandsTheGamesEndToTheHostWindowWithTheGameNumber) {
  const std::string path = ::testing::TempDir() + "host_game_end_test.jsonl";
  // Declared outside the block so that the window, and the messages waiting for it, outlast the
  // game and its log.
  HostWindow host;
  ASSERT_NE(host.window, nullptr);
  {
    EventLog log(path);
    HostGame game(log, {});
    game.setWindow(host.window);
    game.setGameNumber(3);
    game.sendEvent("gameEnd", "120");
    game.reportError(7, "");    // sound unavailable: the game goes on
    game.reportError(-2, "x");  // the game thread ended
    game.sendEvent("gameQuit", "");
  }
  std::vector<std::pair<platform::UINT, platform::WPARAM>> ends;
  platform::Message message;
  while (platform::peekMessage(message, true)) {
    // The game may post other messages for its events, so only the two kinds of ending are kept,
    // in the order they arrive.
    if (message.message == MSG_HOST_QUIT || message.message == MSG_HOST_GAME_FAILED)
      ends.emplace_back(message.message, message.wParam);
  }
  const std::vector<std::pair<platform::UINT, platform::WPARAM>> expected{{MSG_HOST_GAME_FAILED, 3},
                                                                          {MSG_HOST_QUIT, 3}};
  EXPECT_EQ(ends, expected);
  std::remove(path.c_str());
}

// nextGame makes the following tick 0 continue the count instead of starting again. The old game
// stopped at 90, so the new one's tick 0 is 91 and its tick 30 is 91 + 30 = 121.
TEST(GameTimeline, AnotherGameCountsOnFromTheRunningTick) {
  GameTimeline timeline;
  timeline.tick(0);
  timeline.tick(90);
  timeline.sighted("gameStart");
  timeline.nextGame();
  timeline.tick(0);  // the new game's first tick comes after the old one's last
  timeline.sighted("gameStart");
  timeline.tick(30);
  const double tick = GameTimeline::msPerTick;
  EXPECT_EQ(timeline.seenAt("gameStart", 1), 90 * tick);
  EXPECT_EQ(timeline.seenAt("gameStart", 2), 91 * tick);
  EXPECT_DOUBLE_EQ(timeline.nowMs(), 121 * tick);
}

// Pairs each scene and number with the name a script can wait for. The number shows only where it
// tells scenes apart: level 5 gives "level5", but intermission 3 stays "intermission".
TEST(GameTimeline, NamesEverySceneAsHelpDocumentsIt) {
  const struct {
    GameScene scene;
    int number;
    const char* name;
  } cases[] = {
      {GameScene::title, 0, "title"},
      {GameScene::titleButtons, 0, "titleButtons"},
      {GameScene::instructions, 1, "page1"},
      {GameScene::instructions, 2, "page2"},
      {GameScene::level, 1, "level1"},
      {GameScene::level, 5, "level5"},
      {GameScene::intermission, 3, "intermission"},
      {GameScene::gameOver, 0, "gameOver"},
      {GameScene::downloadFailed, 1, "downloadFailed"},
  };
  const std::string usage = HostOptions::usage();
  for (const auto& c : cases) {
    EXPECT_EQ(GameTimeline::sceneName(c.scene, c.number), c.name);
    // Ties the help text to the code: a scene renamed in one place but not the other fails here.
    EXPECT_NE(usage.find(c.name), std::string::npos) << "--help does not name " << c.name;
  }
}

}  // namespace
}  // namespace brinzel::host
