/*
 * Checks the text that reports play data to the host: samples go in through addSample, are
 * collected into a batch, and leave as one playData event that the fake game records. A batch goes
 * out on flush, on close or when it is full, and closing ends the recording for good.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "screens/PlayRecorder.h"

namespace brinzel::gametest {
namespace {

TEST(PlayRecorder, FirstSampleIsMeasuredFromTheOrigin) {
  FakeGame game;
  PlayRecorder recorder(&game);
  recorder.addSample(400, 520, false, false, 0);
  recorder.flush();
  EXPECT_EQ(game.texts("playData"), std::vector<std::string>{"10,-400/-520/0/0,0=0"});
}

TEST(PlayRecorder, SamplesCarryDifferencesButtonsAndPointsAcrossBatches) {
  FakeGame game;
  PlayRecorder recorder(&game);
  recorder.addSample(10, 500, true, false, 5);
  // Differences are previous minus current: x gives 10 - 7 = 3 and y gives 500 - 510 = -10. The
  // two buttons count 1 and 2, so both together make 3.
  recorder.addSample(7, 510, false, true, -2);
  recorder.addSample(7, 510, true, true, 0);
  recorder.flush();
  // The last position survives the flush: this sample gives 7 - 12 = -5 and 510 - 496 = 14, not a
  // fresh start from the origin.
  recorder.addSample(12, 496, false, false, 30);
  recorder.flush();
  EXPECT_EQ(game.texts("playData"),
            (std::vector<std::string>{"10,-10/-500/1/5/3/-10/2/-2/0/0/3/0,0=0", "10,-5/14/0/30,0=0"}));
}

TEST(PlayRecorder, SendsEveryTwentySamplesAndNeverAnEmptyBatch) {
  FakeGame game;
  PlayRecorder recorder(&game);
  recorder.flush();
  for (int i = 0; i < 19; ++i) recorder.addSample(0, 0, false, false, 1);
  EXPECT_TRUE(game.events.empty());
  // The twentieth sample sends the batch by itself. The flush and close below then find nothing to
  // send.
  recorder.addSample(0, 0, false, false, 1);
  ASSERT_EQ(game.events.size(), 1u);
  EXPECT_EQ(game.events[0].first, "playData");
  std::string expected = "10,0/0/0/1";
  for (int i = 1; i < 20; ++i) expected += "/0/0/0/1";
  EXPECT_EQ(game.events[0].second, expected + ",0=0");
  recorder.flush();
  recorder.close();
  EXPECT_EQ(game.events.size(), 1u);
}

TEST(PlayRecorder, NothingAfterClosing) {
  FakeGame game;
  PlayRecorder recorder(&game);
  recorder.addSample(1, 2, false, false, 0);
  recorder.close();
  EXPECT_EQ(game.events.size(), 1u);
  recorder.addSample(3, 4, true, false, 9);
  recorder.flush();
  recorder.close();
  EXPECT_EQ(game.events.size(), 1u);
  EXPECT_TRUE(recorder.isClosed());
}

TEST(PlayRecorder, ReportTexts) {
  EXPECT_EQ(PlayRecorder::quitText(1200, 2, 15300), "1979,1200,2,0=15300");
  EXPECT_EQ(PlayRecorder::gameEndText(true), "1984,1,0=0");
  EXPECT_EQ(PlayRecorder::gameEndText(false), "1984,0,0=0");
  EXPECT_EQ(PlayRecorder::preparationText(1500), "1,1.16,1500,0=0");
}

}  // namespace
}  // namespace brinzel::gametest
