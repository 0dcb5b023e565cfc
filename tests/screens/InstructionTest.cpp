#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TitleFixture.h"
#include "gameplay/EelManager.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SpriteDrawer.h"
#include "gameplay/Submarine.h"
#include "screens/LevelSounds.h"
#include "screens/StateInstruction.h"

using brinzel::StateInstruction;

namespace {

// Stands in for the sound output and notes calls in order, so a test can compare whole sequences.
class RecordedSounds : public brinzel::LevelSounds {
public:
  void play(const std::string& name, float, float) override { played.push_back(name); }
  void setVolume(const std::string& name, float volume) override {
    // Volumes of other sounds are dropped, so the size of this list is the number of fader updates
    // of the intro music.
    if (name == "intro") introVolumes.push_back(volume);
  }
  void stop(const std::string& name) override { stopped.push_back(name); }

  std::vector<std::string> played;
  std::vector<float> introVolumes;
  std::vector<std::string> stopped;
};

class InstructionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The recorder goes in before enter, so sounds started while entering reach it too.
    screen.useSounds(&sounds);
    screen.enter();
  }

  // Runs n ticks, each followed by a frame; returns the ticks run so far.
  int run(int n) {
    for (int i = 0; i < n; ++i) {
      screen.tick(++ticksRun);
      screen.render(ticksRun, 0.0f);
    }
    return ticksRun;
  }

  // Holds the button down for exactly one tick. The frame drawn first lets the screen see the new
  // pointer position before the press arrives.
  void clickAt(int x, int y) {
    screen.setPointer(x, y);
    screen.render(ticksRun, 0.0f);
    screen.buttonDown(0);
    run(1);
    screen.buttonUp(0);
  }

  // Down and up between two ticks, as a touchpad tap or a quick click.
  void tapAt(int x, int y) {
    screen.setPointer(x, y);
    screen.render(ticksRun, 0.0f);
    screen.buttonDown(0);
    screen.buttonUp(0);
    run(1);
  }

  fronttest::Strings strings;
  fronttest::TitleGame game;
  RecordedSounds sounds;
  // Declared after the game and the sounds it points to, so it is destroyed before them.
  StateInstruction screen{&game};
  int ticksRun = 0;
};

TEST_F(InstructionTest, PagesTurnAndTheMusicFadesOnTheirOwn) {
  EXPECT_TRUE(screen.isActive());
  EXPECT_EQ(screen.secondsLeftOnPageOne(), 15);
  run(449);
  // One tick remains of the 450, and whole seconds are shown, so 1 / 30 gives 0.
  EXPECT_EQ(screen.secondsLeftOnPageOne(), 0);
  run(1);
  EXPECT_EQ(screen.page(), 0);
  EXPECT_TRUE(game.scenes.empty());
  run(1);  // the 451st tick
  EXPECT_EQ(screen.page(), 1);
  using Scene = std::pair<kestrune::GameScene, int>;
  EXPECT_EQ(game.scenes, (std::vector<Scene>{{kestrune::GameScene::instructions, 2}}));

  run(449);
  EXPECT_EQ(screen.page(), 1);
  run(1);  // the 901st
  EXPECT_EQ(screen.page(), 2);
  EXPECT_TRUE(sounds.introVolumes.empty());

  // Ticks 902 to 916 give 15 fader updates, one short of the end.
  run(15);
  EXPECT_EQ(game.nextStates, 0);
  EXPECT_TRUE(sounds.stopped.empty());
  run(1);  // the 917th: the fader's 16th update passes below 0
  EXPECT_EQ(game.nextStates, 1);
  EXPECT_EQ(sounds.stopped, (std::vector<std::string>{"intro"}));
  ASSERT_EQ(sounds.introVolumes.size(), 16u);
  EXPECT_FLOAT_EQ(sounds.introVolumes.front(), 1.0f);
  // Update k, counted from 0, sets (15 - k) / 15, so k = 1 gives 14/15 and k = 15 gives 0.
  EXPECT_NEAR(sounds.introVolumes[1], 14.0f / 15.0f, 1e-6);
  EXPECT_FLOAT_EQ(sounds.introVolumes.back(), 0.0f);

  run(2);  // asks again until the switch happens
  EXPECT_EQ(game.nextStates, 3);
  // The scene is reported when the second page opens, and neither the fade nor the repeated
  // requests add another.
  EXPECT_EQ(game.scenes.size(), 1u);
}

TEST_F(InstructionTest, PageOneFadesIn) {
  run(1);
  EXPECT_FLOAT_EQ(screen.pageOneFader().anim.value(), 0.0f);
  // The first tick leaves the fader at 0 and the next 15 bring it to 1.
  run(15);
  EXPECT_FLOAT_EQ(screen.pageOneFader().anim.value(), 1.0f);
  EXPECT_FLOAT_EQ(screen.pageTwoFader().anim.value(), 1.0f);
}

TEST_F(InstructionTest, AnyClickTurnsPageOneButOnlyPlayLeavesPageTwo) {
  run(10);
  clickAt(368, 510);  // where the play button will be
  EXPECT_EQ(screen.page(), 1);
  run(5);
  EXPECT_EQ(screen.page(), 1) << "the click that turned the page does not press play";

  clickAt(100, 100);
  run(5);
  EXPECT_EQ(screen.page(), 1);

  clickAt(241, 482);  // the button's corner
  EXPECT_TRUE(screen.isOverPlay());
  EXPECT_EQ(screen.page(), 2);
  // The same 16 ticks pass between reaching page 2 and the request as when the time runs out.
  run(15);
  EXPECT_EQ(game.nextStates, 0);
  run(1);
  EXPECT_EQ(game.nextStates, 1);
}

TEST_F(InstructionTest, QuickClicksTurnPageOneAndTakeDive) {
  run(10);
  tapAt(100, 100);
  EXPECT_EQ(screen.page(), 1);
  run(5);
  tapAt(300, 500);  // on "Dive!"
  EXPECT_EQ(screen.page(), 2);
  run(16);
  EXPECT_EQ(game.nextStates, 1);
}

TEST_F(InstructionTest, TapsInTwoTicksInARowAreTwoClicks) {
  run(10);
  tapAt(368, 510);  // turns the page
  tapAt(368, 510);  // the next tick: a new click, on "Dive!"
  EXPECT_EQ(screen.page(), 2);
}

// The loop may run a tick with no frame drawn since the pointer moved: the
// click is judged where the pointer is now, not where the last frame saw it.
TEST_F(InstructionTest, AClickOnDiveCountsBeforeAnyFrameShowsThePointerThere) {
  run(10);
  tapAt(100, 100);
  ASSERT_EQ(screen.page(), 1);
  screen.setPointer(368, 510);
  screen.buttonDown(0);
  screen.buttonUp(0);
  screen.tick(++ticksRun);
  EXPECT_EQ(screen.page(), 2);
}

TEST_F(InstructionTest, ButtonHeldIntoTheScreenPressesOnce) {
  screen.buttonDown(0);  // replayed by the switch after enter
  run(1);
  EXPECT_EQ(screen.page(), 1);

  // Holding on page 2 presses nothing more.
  screen.setPointer(368, 510);
  // The pointer now rests on the play button, yet without a new press the page must stay.
  run(20);
  EXPECT_EQ(screen.page(), 1);
}

TEST_F(InstructionTest, DemoSubmarineStartsInPlaceAndFiresOnce) {
  brinzel::Submarine* sub = screen.submarine();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->x, 500);
  EXPECT_EQ(sub->y, 400);
  // Drawn in place from the first frame, not flying in from the corner.
  struct Positions : brinzel::SpriteDrawer {
    // Keeps the positions handed to the drawer instead of drawing.
    void draw(const kestrune::FrameSet*, const brinzel::Sprite& s) override { drawn.push_back({s.x, s.y}); }
    std::vector<std::pair<float, float>> drawn;
  } positions;
  // Rendered at half a tick: a previous position left at 0,0 would show up here as a point halfway
  // to 500,400.
  sub->render(positions, 0, 0.5f);
  ASSERT_EQ(positions.drawn.size(), 1u);
  EXPECT_EQ(positions.drawn[0], (std::pair<float, float>{500.0f, 400.0f}));

  int launches = 0;
  std::size_t before = 0;
  int firstShotAt = -1;
  // 440 ticks stay short of the 451st, which would turn the page.
  for (int counter = 0; counter < 440; ++counter) {
    run(1);
    const std::size_t now = screen.shots()->shotList().size();
    // Looks at growth alone, so a shot leaving the list is not taken for a launch.
    if (now > before) {
      launches += static_cast<int>(now - before);
      // The counter starts at 0 while ticks start at 1, so demoShotTick is compared with the ticks
      // run before this one.
      if (firstShotAt < 0) firstShotAt = counter;
    }
    before = now;
    EXPECT_NEAR(sub->y, 400, 1);
  }
  EXPECT_EQ(launches, 1);
  EXPECT_EQ(firstShotAt, StateInstruction::demoShotTick);
}

TEST_F(InstructionTest, LeavingFreesTheDemonstration) {
  run(3);
  screen.leave();
  EXPECT_EQ(screen.submarine(), nullptr);
  EXPECT_EQ(screen.eels(), nullptr);
  screen.enter();  // and it can be built again
  EXPECT_EQ(screen.page(), 0);
  EXPECT_EQ(screen.secondsLeftOnPageOne(), 15);
  run(1);
}

}  // namespace

namespace {

TEST(InstructionDrawingTest, BothPagesDrawWithTheGameArt) {
  const std::string pack = std::string(BRINZEL_SITE_DIR) + "/games/brinzel/brinzel_game.zip";
  if (!std::filesystem::exists(pack)) GTEST_SKIP() << "game pack not built: " << pack;
  fronttest::Strings strings;
  fronttest::TitleGame game;
  kestrune::Parcel parcel(pack);
  game.recorder.setParcel(&parcel);
  brinzel::LevelArt art;
  art.load(game.recorder);
  game.shownArt = &art;
  RecordedSounds sounds;
  StateInstruction screen(&game);
  screen.useSounds(&sounds);
  screen.enter();

  int quadsOnPageOne = 0;
  // Runs past the page turn on tick 451, so the last frame counted belongs to the second page.
  for (int t = 1; t <= 470; ++t) {
    screen.tick(t);
    // Reset before each frame, so quadCount covers a single frame and not the whole run.
    game.recorder.resetStatistics();
    screen.render(t, 0.5f);
    game.recorder.flush();
    if (t == 320) quadsOnPageOne = game.recorder.quadCount();
  }
  EXPECT_EQ(screen.page(), 1);
  EXPECT_GT(game.device.countOf("drawPrimitive"), 0);  // the demo eel's ribbon
  EXPECT_GT(quadsOnPageOne, 100);                      // picture, field, eel popups, texts
  EXPECT_GT(game.recorder.quadCount(), 100);           // picture, icons, labels, button
  screen.leave();
}

}  // namespace
