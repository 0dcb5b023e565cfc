// --replay: the recording the host plays back, read with the verifier's reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "host/HostOptions.h"
#include "host/ReplayFile.h"

using namespace brinzel::host;

namespace {

// Puts the text into a new temporary file and returns its path. The caller has to remove the file.
std::string written(const std::string& text) {
  char pattern[] = "/tmp/brinzel_replay_XXXXXX";
  const int fd = mkstemp(pattern);
  EXPECT_GE(fd, 0);
  std::ofstream(pattern) << text;
  ::close(fd);
  return pattern;
}

// Returns the message of a refused load, or an empty string if the file was accepted. Exceptions
// other than runtime_error pass through and fail the test.
std::string failure(const std::string& path, std::optional<int> seed) {
  try {
    ReplayFile::load(path, seed);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// Two ticks: pointer (300, 520) with the left button, then (290, 521) with none.
const std::string play = "{\"t_ms\": 1, \"event\": \"playData\", \"payload\": \"10,-300/-520/1/0/10/-1/0/5,0=0\"}\n";

}  // namespace

TEST(ReplayFile, TicksAndSeedComeFromTheRecordingAndSeedOverrides) {
  const std::string path = written("{\"t_ms\": 0, \"host\": \"game data randomseed=42 sfx=1\"}\n" + play);
  const ReplayFile file = ReplayFile::load(path, std::nullopt);
  EXPECT_EQ(file.seed, 42);
  ASSERT_EQ(file.ticks.size(), 2u);
  // Positions are recorded as differences to subtract, starting from 0: 0 - (-300) is 300. For the
  // second tick 300 - 10 gives 290 and 520 - (-1) gives 521.
  EXPECT_EQ(file.ticks[0].x, 300);
  EXPECT_EQ(file.ticks[0].y, 520);
  EXPECT_EQ(file.ticks[0].buttons, 1);
  EXPECT_EQ(file.ticks[1].x, 290);
  EXPECT_EQ(file.ticks[1].y, 521);
  EXPECT_EQ(file.ticks[1].buttons, 0);
  // A seed passed in wins over the 42 in the recording.
  EXPECT_EQ(ReplayFile::load(path, 7).seed, 7);
  EXPECT_EQ(HostOptions::parse({"--replay", path}).replayFile, path);
  std::remove(path.c_str());
}

// The recording alone has no seed line, so loading it fails until a seed is given.
TEST(ReplayFile, RefusesWhatItCannotPlayNamingTheLine) {
  const std::string noSeed = written(play);
  EXPECT_NE(failure(noSeed, std::nullopt).find("give --seed"), std::string::npos);
  EXPECT_EQ(ReplayFile::load(noSeed, 3).ticks.size(), 2u);
  const std::string broken = written(play + "{\"event\": \"playData\", \"payload\": \"10,1/2/3,0=0\"}\n");
  EXPECT_EQ(failure(broken, 3).rfind(broken + ":2: ", 0), 0u) << failure(broken, 3);
  EXPECT_NE(failure("/nonexistent/game.jsonl", 3).find("cannot read"), std::string::npos);
  std::remove(noSeed.c_str());
  std::remove(broken.c_str());
}
