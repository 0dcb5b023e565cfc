// The host's side of verified scores: cutting its event log into games,
// sending them to a real score server through the outbox, and the local
// hall of fame on a real SQLite file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "LocalServers.h"
#include "RecordedLogs.h"
#include "host/GameLogCollector.h"
#include "host/HallOfFame.h"
#include "host/ScoreSubmitter.h"
#include "scores/ScoreServer.h"
#include "scores/SqliteScoreDatabase.h"

namespace brinzel::host {
namespace {

using scores::testing::RecordedLogs;
using scores::testing::TempFolder;

std::size_t filesIn(const std::string& folder, const std::string& extension) {
  std::size_t n = 0;
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(folder, ignored))
    if (e.path().extension() == extension) ++n;
  return n;
}

TEST(GameLogCollector, HandsOnEachGameThatEndedFromItsGameDataLineToItsQuit) {
  const std::string deep = RecordedLogs::golden("deep_dive");
  const std::string power = RecordedLogs::golden("power_ups");
  // A title left at once: a game data line, then the next game's.
  const std::string idle = "{\"t_ms\": 1, \"host\": \"game data randomseed=5 sfx=1\"}\n";
  std::vector<std::string> games;
  GameLogCollector collector([&](std::string log) { games.push_back(std::move(log)); });
  std::istringstream in("{\"t_ms\": 0, \"host\": \"before any game\"}\n" + deep + idle + power);
  for (std::string line; std::getline(in, line);) collector.line(line + "\n");
  collector.finish();
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0], deep.substr(0, deep.find("\n", deep.find("gameQuit")) + 1));
  EXPECT_EQ(games[1].rfind("{\"t_ms\": 5, \"host\": \"game data randomseed=524", 0), 0u) << games[1].substr(0, 80);
  EXPECT_NE(games[1].find("\"gameQuit\""), std::string::npos);

  // A game that ended but was never quit goes when the log ends.
  games.clear();
  std::istringstream cut(deep.substr(0, deep.find("gameQuit")));
  for (std::string line; std::getline(cut, line);) collector.line(line + "\n");
  EXPECT_TRUE(games.empty());
  collector.finish();
  EXPECT_EQ(games.size(), 1u);
}

TEST(ScoreSubmitter, AGameWaitsInTheOutboxUntilTheServerTakesIt) {
  TempFolder work("brinzel-outbox");
  const std::string outbox = work.path() + "/outbox";
  const int port = scores::testing::freePort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  std::vector<std::string> said;
  const auto report = [&](const std::string& what) { said.push_back(what); };

  // No server yet.
  ScoreSubmitter(url, outbox, report).submit(RecordedLogs::golden("deep_dive"));
  EXPECT_EQ(filesIn(outbox, ".jsonl"), 1u);
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said.back().find("cannot be reached"), std::string::npos) << said.back();

  scores::SqliteScoreDatabase database(work.path() + "/scores.sqlite");
  scores::ScoreServer server(database, {});
  ASSERT_TRUE(server.bind("127.0.0.1", port));
  std::thread serving([&] { server.run(); });
  {
    ScoreSubmitter next(url, outbox, report);
    next.sendOutbox();  // the next start
    EXPECT_EQ(filesIn(outbox, ".jsonl"), 0u);
    EXPECT_EQ(database.count(), 1);
    EXPECT_NE(said.back().find("sent: 201"), std::string::npos) << said.back();

    // A game the server refuses is kept aside with the reason, not lost.
    std::string forged = RecordedLogs::golden("power_ups");
    forged.replace(forged.find("\"payload\": \"35037\""), 18, "\"payload\": \"99999\"");
    next.submit(forged);
    EXPECT_EQ(filesIn(outbox, ".jsonl"), 0u);
    EXPECT_EQ(filesIn(outbox + "/refused", ".jsonl"), 1u);
    EXPECT_EQ(filesIn(outbox + "/refused", ".reason"), 1u);
    EXPECT_NE(said.back().find("gameEnd reports another score"), std::string::npos) << said.back();
  }
  server.stop();
  serving.join();
  EXPECT_THROW(ScoreSubmitter("ftp://x", outbox, report), std::invalid_argument);
  EXPECT_THROW(ScoreSubmitter("http://user@host/", outbox, report), std::invalid_argument);
}

TEST(HallOfFame, KeepsVerifiedGamesBestFirstAndTheLogsOfTheTenBest) {
  TempFolder work("brinzel-hall");
  HallOfFame hall(work.path() + "/brinzel/hall_of_fame.sqlite");
  EXPECT_EQ(hall.table(), "No finished games yet.\n");
  const std::string deep = RecordedLogs::golden("deep_dive");
  EXPECT_EQ(hall.record(deep, "Mara"), "hall of fame: game 1 verified, score 29052");
  EXPECT_NE(hall.record(deep, "Mara").find("kept before"), std::string::npos);
  std::string forged = deep;
  forged.replace(forged.find("\"payload\": \"29052\""), 18, "\"payload\": \"29999\"");
  EXPECT_NE(hall.record(forged, "Mara").find("does not verify"), std::string::npos);
  for (const std::string& log : RecordedLogs::many(14)) hall.record(log, "x\x1b[2Jy");
  const std::string table = hall.table(14);
  EXPECT_EQ(table.find('\x1b'), std::string::npos) << "a control byte reached the terminal";
  EXPECT_NE(table.find("(no log kept)"), std::string::npos) << table;
  EXPECT_EQ(hall.logAt(1).has_value(), true);
  EXPECT_EQ(hall.logAt(HallOfFame::logsKept).has_value(), true);
  EXPECT_FALSE(hall.logAt(HallOfFame::logsKept + 1).has_value());
  EXPECT_FALSE(hall.logAt(0));
}

}  // namespace
}  // namespace brinzel::host
