/*
 * Checks how PlayLogReader turns the text of a play log into a RecordedGame with its seed, samples
 * and either a final score or a quit. Lines may be JSON objects or bare playData texts. When read
 * returns false, error() holds the line and the reason, and the tests look at both.
 */
#include <gtest/gtest.h>

#include <string>

#include "replay/PlayLogReader.h"

namespace brinzel::replay {
namespace {

TEST(PlayLogReader, ReadsTheHostLogSeedSamplesAndGameEnd) {
  // Starting from (0,0), -400/-520 gives (400,520), then 10/-4 gives (390,524), and -5/0 from the
  // next batch gives (395,524). Buttons and points are taken as they stand and are not summed.
  const std::string log =
      "{\"t_ms\": 0, \"host\": \"game data randomseed=-7 sfx=1\"}\n"
      "{\"t_ms\": 1, \"host\": \"started\"}\n"
      "{\"t_ms\": 2, \"event\": \"gameStart\", \"payload\": \"\"}\n"
      "{\"t_ms\": 3, \"event\": \"playData\", \"payload\": \"1,1.16,412,0=0\"}\n"
      "\n"
      "{\"t_ms\": 4, \"event\": \"playData\", \"payload\": \"10,-400/-520/0/0/10/-4/1/330,0=0\"}\n"
      "{\"t_ms\": 5, \"error\": 3, \"text\": \"a reported error is skipped\"}\n"
      "{\"t_ms\": 6, \"event\": \"playData\", \"payload\": \"10,-5/0/3/-2,0=0\"}\n"
      "{\"t_ms\": 7, \"event\": \"playData\", \"payload\": \"1984,1,0=0\"}\n"
      "{\"t_ms\": 8, \"event\": \"gameEnd\", \"payload\": \"328\"}\n";
  PlayLogReader reader;
  RecordedGame game;
  ASSERT_TRUE(reader.read(log, game)) << reader.error().reason;
  EXPECT_EQ(game.seed, -7);
  // Differences run on across batches: x = previous x - dx.
  EXPECT_EQ(game.samples, (std::vector<PlaySample>{{400, 520, 0, 0}, {390, 524, 1, 330}, {395, 524, 3, -2}}));
  EXPECT_EQ(game.gameEnd, 328);
  EXPECT_FALSE(game.quit);
}

TEST(PlayLogReader, ReadsBarePlayDataTextsAndAQuit) {
  PlayLogReader reader;
  RecordedGame game;
  ASSERT_TRUE(reader.read("10,-400/-520/0/0\r\n  10,0/0/2/0,0=0\n1979,2,1,0=15300\n", game) == false);
  EXPECT_EQ(reader.error().line, 1);  // the first text lacks its ",0=0"
  // The same reader is used again after its failure, which must not carry over. The input also
  // mixes line endings and indents a line, and both are accepted.
  ASSERT_TRUE(reader.read("10,-400/-520/0/0,0=0\r\n  10,0/0/2/0,0=0\n1979,2,1,0=15300\n", game))
      << reader.error().reason;
  // The seed comes from a host line, and bare texts have none.
  EXPECT_FALSE(game.seed);
  EXPECT_EQ(game.samples.size(), 2u);
  ASSERT_TRUE(game.quit);
  // The text 1979,2,1,0=15300 holds tick, level and score in that order.
  EXPECT_EQ(game.quit->tick, 2);
  EXPECT_EQ(game.quit->level, 1);
  EXPECT_EQ(game.quit->score, 15300);
}

TEST(PlayLogReader, NamesTheLineAndTheReasonOfWhatItCannotRead) {
  struct Case {
    const char* input;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"", 0, "no recorded play"},
      {"\n\n", 0, "no recorded play"},
      {"10,1/2/3,0=0", 1, "dx/dy/buttons/points"},
      {"10,,0=0", 1, "dx/dy/buttons/points"},
      {"10,1/2/x/0,0=0", 1, "not four integers"},
      {"10,1/2/4/0,0=0", 1, "buttons are 0 to 3"},
      {"10,1/2/0/99999999999,0=0", 1, "points out of range"},
      {"10,99999999999999999999/0/0/0,0=0", 1, "not four integers"},
      {"10,-900000/0/0/0,0=0\n10,-900000/0/0/0,0=0", 2, "leaves any window"},
      {"77,1,0=0", 1, "unknown playData text"},
      {"1979,1,x,0=5", 1, "1979,<tick>,<level>,0=<score>"},
      {"10,0/0/0/0,0=0\n1984,1,0=0\n10,0/0/0/0,0=0", 3, "after the game's end"},
      {"{\"event\": \"playData\"", 1, "expected ',' or '}'"},
      {"{\"event\": \"playData\", \"payload\": [1]}", 1, "nested"},
      {"{\"event\": \"playData\", \"payload\": 10}", 1, "without a text payload"},
      {"{\"event\": \"pl\\u00\"}", 1, "bad \\u escape"},
      {"{\"event\": \"\\ud800\"}", 1, "surrogate"},
      {"{\"a\": 1, \"a\": 2}", 1, "twice"},
      {"{\"a\": 1} x", 1, "text after the object"},
      {"{\"event\": \"gameEnd\", \"payload\": \"lots\"}", 1, "no score"},
      {"{\"host\": \"game data randomseed=x\"}", 1, "not an integer"},
      {"{\"host\": \"game data sfx=1\"}", 1, "no randomseed"},
      {"{\"event\": \"gameStart\", \"payload\": \"\"}\n10,0/0/0/0,0=0\n{\"event\": \"gameStart\", \"payload\": \"\"}\n"
       "10,0/0/0/0,0=0",
       3, "more than one game"},
  };
  for (const Case& c : cases) {
    // A new reader and game for each case keep an earlier error from satisfying a later check.
    PlayLogReader reader;
    RecordedGame game;
    EXPECT_FALSE(reader.read(c.input, game)) << c.input;
    EXPECT_EQ(reader.error().line, c.line) << c.input;
    // Only a part of the reason is compared, so the wording around it may change without breaking
    // the case.
    EXPECT_NE(reader.error().reason.find(c.reason), std::string::npos) << c.input << ": " << reader.error().reason;
  }
}

TEST(PlayLogReader, UnescapesJsonStringsLikeTheEventLogWritesThem) {
  PlayLogReader reader;
  RecordedGame game;
  // The host escapes "/" nowhere, but any JSON writer may.
  ASSERT_TRUE(reader.read("{\"event\": \"play\\u0044ata\", \"payload\": \"10,1\\/2\\/0\\/0,0=0\"}", game))
      << reader.error().reason;
  EXPECT_EQ(game.samples, (std::vector<PlaySample>{{-1, -2, 0, 0}}));
}

}  // namespace
}  // namespace brinzel::replay
