#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TitleFixture.h"
#include "resources/DownloadServices.h"
#include "resources/HttpFileDownload.h"
#include "screens/StateTitle.h"
#include "common/KestruneException.h"

using brinzel::StateTitle;

namespace {

// Downloads are not run: the test says when one has finished.
class QuietServices : public brinzel::TitleServices {
public:
  QuietServices(std::string folder, kestrune::ClockSource& clock) : folder(std::move(folder)), counter(clock) {}
  std::string cacheFolder() override { return folder; }
  std::unique_ptr<kestrune::HttpFileDownload> makeDownload(const std::string&, const std::string& remote,
                                                           int index) override {
    requested.push_back(remote);
    EXPECT_EQ(index, 0);
    // The screen has to cope with having no job object. It then learns of the end of a download
    // only from the test's call to downloadFinished.
    return nullptr;
  }
  kestrune::ClockSource& clock() override { return counter; }

  std::string folder;
  kestrune::ClockSource& counter;
  std::vector<std::string> requested;
};

class TitleTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = rendertest::tempDir() + "/title_cache";
    fronttest::writeTitlePacks(folder);
    fresh();
  }

  // A new screen on a new core: Graphics2D keeps the screen as a listener.
  void fresh() {
    // Destroyed first on purpose: the assignment alone would build the new scene while the old one
    // is still alive.
    scene.reset();
    scene = std::make_unique<Scene>(folder);
  }

  struct Scene {
    explicit Scene(const std::string& folder) {
      auto quiet = std::make_unique<QuietServices>(folder, game.clock);
      services = quiet.get();
      title = std::make_unique<StateTitle>(&game, std::move(quiet));
    }
    fronttest::TitleGame game;
    QuietServices* services = nullptr;
    std::unique_ptr<StateTitle> title;
  };

  // Both packs arrive; the two frames before the preparation are drawn.
  void arriveAndPrepare(int tick, int loadMs) {
    title().enter();
    title().downloadFinished();
    title().downloadFinished();
    // Must be set before the tick below, since that tick performs the load and the load moves the
    // clock on by this amount.
    game().loadMs = loadMs;
    title().render(tick, 0.0f);
    title().render(tick, 0.0f);
    title().tick(tick);
  }

  // Runs ticks from..to inclusive, drawing once after each.
  void run(int from, int to) {
    for (int t = from; t <= to; ++t) {
      title().tick(t);
      title().render(t, 0.0f);
    }
  }

  void pointAt(int x, int y) { title().setPointer(x, y); }
  void click() {
    // Press and release come without a tick between them, so a click must be remembered until the
    // next tick looks at it.
    title().buttonDown(0);
    title().buttonUp(0);
  }

  fronttest::Strings strings;
  std::string folder;
  std::unique_ptr<Scene> scene;
  fronttest::TitleGame& game() { return scene->game; }
  StateTitle& title() { return *scene->title; }
};

TEST_F(TitleTest, PacksAreFetchedOneAfterTheOther) {
  title().enter();
  EXPECT_EQ(scene->services->requested, (std::vector<std::string>{"/games/brinzel/brinzel_title.zip"}));
  EXPECT_EQ(title().downloadPath(), folder + "/brinzel_title.par");
  EXPECT_FALSE(title().isActive());

  title().downloadFinished();
  EXPECT_EQ(scene->services->requested.back(), "/games/brinzel/brinzel_game.zip");
  EXPECT_EQ(title().downloadPath(), folder + "/brinzel_game.par");
  EXPECT_TRUE(title().isActive());
  EXPECT_TRUE(game().parcelMap.count("title"));
  EXPECT_EQ(game().recorder.groupSize(StateTitle::loadGroup), 7);
  EXPECT_FALSE(title().showsMenuBar());

  title().downloadFinished();
  EXPECT_TRUE(game().parcelMap.count("main"));
  EXPECT_TRUE(title().isMainReady());
  EXPECT_EQ(title().statusText(), "Preparing");
}

TEST_F(TitleTest, ProgressTextShowsTheWholePercentage) {
  title().enter();
  title().downloadFinished();
  // The float nearest to 0.29 is about 0.28999999, and cutting a hundred times that to a whole
  // number could show 28. 53 and 59 have the same trap, so the screen has to allow for it.
  for (int percent : {0, 29, 53, 59, 99}) {
    title().downloadProgress(static_cast<float>(percent / 100.0));
    EXPECT_EQ(title().statusText(), "Loading " + std::to_string(percent) + "%");
  }
}

// The gauge under the status line: one pip per 28th of the game pack, all
// of them while it is prepared, none once the buttons are up.
TEST_F(TitleTest, TheDownloadGaugeFollowsTheGamePack) {
  float pipsFrom = 1e9f, pipsTo = -1e9f, troughFrom = 0.0f, troughTo = 0.0f;
  const auto pips = [&](int t) {
    game().recorder.flush();
    game().device.clearRecord();
    title().render(t, 0.0f);
    game().recorder.flush();
    int count = 0;
    for (const platform::DrawRecord& draw : game().device.draws()) {
      for (std::size_t i = 0; i + 6 <= draw.vertices.size(); i += 6) {
        float left = draw.vertices[i].x, right = left, top = draw.vertices[i].y, bottom = top;
        for (std::size_t k = i; k < i + 6; ++k) {
          left = std::min(left, draw.vertices[k].x);
          right = std::max(right, draw.vertices[k].x);
          top = std::min(top, draw.vertices[k].y);
          bottom = std::max(bottom, draw.vertices[k].y);
        }
        if (right - left == 10.0f && bottom - top == 18.0f) {  // 8 x 16 and the atlas's border
          ++count;
          pipsFrom = std::min(pipsFrom, left);
          pipsTo = std::max(pipsTo, right);
        } else if (right - left == 306.0f && bottom - top == 30.0f) {
          troughFrom = left;
          troughTo = right;
        }
      }
    }
    return count;
  };
  title().enter();
  title().downloadFinished();
  EXPECT_EQ(pips(1), 0);
  title().downloadProgress(0.5f);
  EXPECT_EQ(pips(1), 14);
  title().downloadProgress(0.99f);
  EXPECT_EQ(pips(1), 27);
  title().downloadFinished();
  EXPECT_EQ(pips(1), 28);
  // all of them in the trough, centred under the status line
  EXPECT_GT(pipsFrom, troughFrom + 4.0f);
  EXPECT_LT(pipsTo, troughTo - 4.0f);
  EXPECT_NEAR(troughFrom + troughTo, 2.0f * 368.0f, 1.5f);
  game().loadMs = 0;
  title().render(1, 0.0f);
  run(1, 3);
  EXPECT_TRUE(title().showsMenuBar());
  EXPECT_EQ(pips(3), 0);
}

TEST_F(TitleTest, PreparationIsReportedAndTheButtonsWaitForTheClockToCatchUp) {
  title().enter();
  title().downloadFinished();
  title().downloadFinished();
  game().loadMs = 1500;
  // Two frames show "Preparing" before the blocking load starts.
  title().tick(100);
  title().render(100, 0.0f);
  title().tick(101);
  // Two ticks have passed but only one frame was drawn. It is the second frame, not the number of
  // ticks, that lets the next tick load.
  EXPECT_EQ(game().loads, 0);
  title().render(101, 0.0f);
  title().tick(102);
  EXPECT_EQ(game().loads, 1);
  ASSERT_EQ(game().events.size(), 2u);
  EXPECT_EQ(game().events[0], (std::pair<std::string, std::string>{"gameStart", ""}));
  // The last number but one is the load time, read as the difference of the clock before and
  // after: 1500 ms.
  EXPECT_EQ(game().events[1], (std::pair<std::string, std::string>{"playData", "1,1.16,1500,0=0"}));
  EXPECT_EQ(title().statusText(), "Ready");

  // The buttons are held back for the time the load took: 1500 ms count as 50 ticks, and 102 + 50
  // + 1 = 153.
  run(103, 152);
  EXPECT_FALSE(title().isMenuShown());
  EXPECT_TRUE(game().scenes.empty());
  run(153, 153);  // 51 ticks after the load
  EXPECT_TRUE(title().isMenuShown());
  // The host learns it in the same tick: a script may click from now on.
  using Scene = std::pair<kestrune::GameScene, int>;
  EXPECT_EQ(game().scenes, (std::vector<Scene>{{kestrune::GameScene::titleButtons, 0}}));
  EXPECT_TRUE(title().showsMenuBar());
  // The buttons are still fully transparent on the tick they appear and gain 1/15 per tick, so
  // they are whole at 153 + 15 = 168.
  EXPECT_NEAR(title().menuOpacity(), 1.0f - 15.0f / 15.0f, 1e-6);
  run(154, 168);
  EXPECT_FLOAT_EQ(title().menuOpacity(), 1.0f);
  // Running on shows that the load, its reports and the scene notice happen once and not again on
  // later ticks.
  run(169, 200);
  EXPECT_EQ(game().loads, 1);
  EXPECT_EQ(game().events.size(), 2u);
  EXPECT_EQ(game().scenes.size(), 1u);
}

TEST_F(TitleTest, ClicksBeforeTheGamePackAreIgnored) {
  title().enter();
  title().downloadFinished();
  pointAt(500, 390);  // on the windowed button
  click();
  // The early click is thrown away, not kept: the pack arrives right after it, and the ticks that
  // follow still do not leave.
  title().downloadFinished();
  run(0, 5);
  EXPECT_FALSE(title().isLeaving());
}

TEST_F(TitleTest, ClickOnAButtonStartsEvenBeforeTheButtonsShow) {
  arriveAndPrepare(10, 3000);  // buttons at tick 111
  pointAt(394, 369);           // the windowed button's corner
  click();
  run(11, 11);
  EXPECT_FALSE(title().isMenuShown());
  EXPECT_TRUE(title().isLeaving());
  // Leaving starts on tick 11 and the fade uses ticks 12 to 26, so the next state is first asked
  // for on tick 27.
  run(12, 26);
  EXPECT_EQ(game().nextStates, 0);
  run(27, 29);  // the fade ends 15 ticks after the click; then it asks every tick
  EXPECT_EQ(game().nextStates, 3);
  // The windowed button was clicked while already windowed, so no change of screen mode is
  // requested.
  EXPECT_EQ(game().fullScreenEnters + game().fullScreenLeaves, 0);
}

TEST_F(TitleTest, ClickElsewhereIsDropped) {
  arriveAndPrepare(10, 0);
  pointAt(360, 390);  // between the buttons
  click();
  run(11, 11);
  pointAt(222, 390);  // the click does not wait for the pointer to reach a button
  run(12, 20);
  EXPECT_FALSE(title().isLeaving());
}

TEST_F(TitleTest, StartsByItselfThreeHundredTicksAfterTheButtons) {
  arriveAndPrepare(10, 0);  // buttons at tick 11
  // The wait is counted from the tick the buttons appear: 11 + 300 = 311, so tick 310 must still
  // be waiting.
  run(11, 310);
  EXPECT_FALSE(title().isLeaving());
  run(311, 311);
  EXPECT_TRUE(title().isLeaving());
  run(312, 312);
  // The fade out loses 1/15 per tick after the one that starts it: 14/15 on tick 312 and 0 on tick
  // 326. The next state is asked for on tick 327.
  EXPECT_NEAR(title().menuOpacity(), 14.0f / 15.0f, 1e-6);
  run(313, 326);
  EXPECT_EQ(game().nextStates, 0);
  EXPECT_FLOAT_EQ(title().menuOpacity(), 0.0f);
  run(327, 327);
  EXPECT_EQ(game().nextStates, 1);
}

TEST_F(TitleTest, LeavingShowsTheTitleAloneWithNothingOfTheNextPage) {
  arriveAndPrepare(10, 0);  // buttons at tick 11
  // A stand-in for the first instruction page's picture, from the game pack.
  brinzel::LevelArt art;
  art.introScreen = game().recorder.createImage("bubble.jpg", brinzel::LevelArt::GroupIntro);
  game().recorder.loadQueued();
  game().shownArt = &art;
  // The opacity of each quad drawn of it in one frame (40 pixels square and
  // the two-pixel border the atlas keeps around a picture).
  const auto standIn = [&](int t, float fraction) {
    game().recorder.flush();
    game().device.clearRecord();
    title().render(t, fraction);
    game().recorder.flush();
    std::vector<int> alphas;
    for (const platform::DrawRecord& draw : game().device.draws()) {
      for (std::size_t i = 0; i + 6 <= draw.vertices.size(); i += 6) {
        float left = draw.vertices[i].x, right = left, top = draw.vertices[i].y, bottom = top;
        for (std::size_t k = i; k < i + 6; ++k) {
          left = std::min(left, draw.vertices[k].x);
          right = std::max(right, draw.vertices[k].x);
          top = std::min(top, draw.vertices[k].y);
          bottom = std::max(bottom, draw.vertices[k].y);
        }
        if (right - left == 44.0f && bottom - top == 44.0f) {
          alphas.push_back(static_cast<int>(draw.vertices[i].diffuse >> 24));
        }
      }
    }
    return alphas;
  };
  // The page's picture would put a second logo and a second eel over the
  // title's; the change to the page is a cut once the buttons are gone.
  run(11, 40);
  EXPECT_EQ(standIn(40, 0.0f), std::vector<int>{}) << "not before leaving";
  pointAt(504, 390);
  click();
  for (int t = 41; t <= 57; ++t) {
    run(t, t);
    EXPECT_EQ(standIn(t, 0.5f), std::vector<int>{}) << "tick " << t;
  }
  EXPECT_EQ(game().nextStates, 1);
}

TEST_F(TitleTest, ButtonsChooseTheScreenMode) {
  struct Case {
    const char* what;
    // The mode before the click. A change is requested only when it differs from what the button
    // stands for, which is why two of the four cases expect no calls.
    bool fullBefore;
    int x, y;
    int enters, leaves;
    bool fullAfter;
  };
  const Case cases[] = {
      {"full screen from the window", false, 109, 408, 1, 0, true},
      {"full screen while already full", true, 332, 369, 0, 0, true},
      {"window from full screen", true, 613, 408, 0, 1, false},
      {"window while windowed", false, 500, 390, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Leaving cannot be undone within a scene, and the counts of mode changes add up, so each case
    // gets its own.
    fresh();
    game().full = c.fullBefore;
    arriveAndPrepare(10, 0);
    pointAt(c.x, c.y);
    click();
    run(11, 11);
    EXPECT_TRUE(title().isLeaving()) << c.what;
    EXPECT_EQ(game().fullScreenEnters, c.enters) << c.what;
    EXPECT_EQ(game().fullScreenLeaves, c.leaves) << c.what;
    EXPECT_EQ(game().full, c.fullAfter) << c.what;
  }
}

TEST_F(TitleTest, LeavingDropsTheTitlePackAndItsPictures) {
  arriveAndPrepare(10, 0);
  title().leave();
  EXPECT_FALSE(title().isActive());
  EXPECT_FALSE(game().parcelMap.count("title"));
  EXPECT_TRUE(game().parcelMap.count("main"));
  EXPECT_EQ(game().recorder.groupSize(StateTitle::loadGroup), 0);
}

TEST_F(TitleTest, APackThatDoesNotOpenIsFetchedAgainOnceThenFails) {
  const std::string pack = folder + "/brinzel_title.par";
  // A small file beside the pack, named after it with .sum added. It has to disappear together
  // with a pack that does not open.
  const std::string record = pack + ".sum";
  std::ofstream(pack, std::ios::binary | std::ios::trunc) << "not a zip at all";
  std::ofstream(record) << "stale";
  title().enter();
  EXPECT_NO_THROW(title().downloadFinished());
  EXPECT_FALSE(std::filesystem::exists(pack));
  EXPECT_FALSE(std::filesystem::exists(record));
  // The new request does not go out from within downloadFinished, which may be called while the
  // old job still exists. It waits for the next tick.
  EXPECT_EQ(scene->services->requested.size(), 1u);
  title().tick(1);  // the finished job is let go before it starts again
  EXPECT_EQ(scene->services->requested,
            (std::vector<std::string>{"/games/brinzel/brinzel_title.zip", "/games/brinzel/brinzel_title.zip"}));
  EXPECT_FALSE(title().isActive());

  // The second copy fails too: now the download fails, as a missing pack does.
  std::ofstream(pack, std::ios::binary | std::ios::trunc) << "still not a zip";
  // One retry is all a pack gets: the second failure is thrown to the caller, and the tick after
  // it makes no third request.
  EXPECT_THROW(title().downloadFinished(), kestrune::KestruneException);
  EXPECT_FALSE(title().isActive());
  EXPECT_TRUE(game().parcelMap.empty());
  title().tick(2);
  EXPECT_EQ(scene->services->requested.size(), 2u);
}

TEST_F(TitleTest, AFetchedAgainPackIsUsed) {
  // This local name hides the fixture's game(), hence the this-> in the last line of the test.
  const std::string game = folder + "/brinzel_game.par";
  const std::string good = folder + "/good.par";
  // A good copy is set aside, because the file itself is about to be overwritten and then removed
  // by the screen.
  std::filesystem::copy_file(game, good);
  title().enter();
  title().downloadFinished();
  std::ofstream(game, std::ios::binary | std::ios::trunc) << "torn";
  title().downloadFinished();
  title().tick(1);
  EXPECT_EQ(scene->services->requested.back(), "/games/brinzel/brinzel_game.zip");
  // The title pack once and the game pack twice: a failure of the second pack does not fetch the
  // first one again.
  EXPECT_EQ(scene->services->requested.size(), 3u);
  std::filesystem::rename(good, game);  // what the new download brings
  title().downloadFinished();
  EXPECT_TRUE(title().isMainReady());
  EXPECT_TRUE(this->game().parcelMap.count("main"));
}

// Reports go nowhere; no pauses between attempts.
class Unreported : public kestrune::DownloadServices {
public:
  // With no notice sent, the screen is not told that a job has ended; the test has to watch the
  // job's finished flag instead.
  void notify(platform::HWND, int, int) override {}
  void sleepMs(int) override {}
  std::uint32_t nowMs() override { return 0; }
  bool quitPending() override { return false; }
};

// Every download goes to a port nobody listens on.
class RefusedServices : public QuietServices {
public:
  using QuietServices::QuietServices;
  std::unique_ptr<kestrune::HttpFileDownload> makeDownload(const std::string& local, const std::string& remote,
                                                           int index) override {
    auto job = std::make_unique<kestrune::HttpFileDownload>(nullptr, local, remote, "", "", "http://127.0.0.1:9", index,
                                                            std::make_unique<Unreported>());
    // The screen owns the job. This pointer is for looking on and must not be used once the screen
    // has let the job go.
    jobs.push_back(job.get());
    return job;
  }
  std::vector<kestrune::HttpFileDownload*> jobs;
};

TEST_F(TitleTest, DownloadErrorNamesTheFailedDownload) {
  // Before any download exists there is no job to ask, so a fixed text is returned instead of an
  // empty one.
  EXPECT_EQ(title().downloadError(), "unknown_download_error");

  auto refused = std::make_unique<RefusedServices>(folder, game().clock);
  RefusedServices* services = refused.get();
  StateTitle failing(&game(), std::move(refused));
  failing.enter();
  ASSERT_EQ(services->jobs.size(), 1u);
  // Waits for at most 500 * 10 ms = 5 seconds, so a job that hangs fails the check below and does
  // not block the test run.
  for (int i = 0; i < 500 && !services->jobs[0]->finished; ++i) platform::sleepMs(10);
  ASSERT_TRUE(services->jobs[0]->finished);
  EXPECT_FALSE(failing.downloadError().empty());
  // The error text is compared only after the job has finished, when it no longer changes.
  EXPECT_EQ(failing.downloadError(), services->jobs[0]->errorText());
  failing.leave();
}

}  // namespace
