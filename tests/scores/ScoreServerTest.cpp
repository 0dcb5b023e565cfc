// The score server in process, on a real SQLite file in a temp dir, talked
// to over the loopback with an HTTP client.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "RecordedLogs.h"
#include "scores/PlayerName.h"
#include "scores/ScoreServer.h"
#include "scores/SqliteScoreDatabase.h"
#include "scores/VerifierPool.h"

namespace brinzel::scores {
namespace {

using nlohmann::json;
using testing::RecordedLogs;

// Escapes each byte that isn't alphanumeric, so a two-byte character becomes two escapes: C3 A9
// gives %C3%A9. The bytes are read as unsigned because isalnum must not get a negative value.
std::string percent(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += std::isalnum(c) != 0 ? std::string(1, static_cast<char>(c)) : std::string(hex);
  }
  return out;
}

// Gives each test its own folder, database, server thread and client. The folder name holds the
// process id and the test name, so tests running in parallel don't share a file. A test may call
// stop() and then start() with other settings; the folder stays until TearDown.
class ScoreServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder =
        std::filesystem::path(::testing::TempDir()) /
        ("scores-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    start();
  }
  void TearDown() override {
    stop();
    std::filesystem::remove_all(folder);
  }
  // The database comes first because the server is built on a reference to it. Port 0 lets the
  // system pick a free port, so the client can only be made after bind, when port() is known.
  void start(ScoreServer::Settings settings = {}) {
    database = std::make_unique<SqliteScoreDatabase>((folder / "scores.sqlite").string());
    server = std::make_unique<ScoreServer>(*database, settings);
    ASSERT_TRUE(server->bind("127.0.0.1", 0));
    thread = std::thread([this] { server->run(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    // listen_after_bind may not have started accepting yet; the client retries.
    client->set_connection_timeout(5, 0);
  }
  // The order matters: stopping the server lets run() return, the join waits for that, and only
  // then may the server go, and after it the database it refers to. Null checks let this run after
  // a start that got only part of the way.
  void stop() {
    client.reset();
    if (server) server->stop();
    if (thread.joinable()) thread.join();
    server.reset();
    database.reset();
  }
  httplib::Result post(const std::string& log, const std::string& query = "") {
    return client->Post(("/api/games" + query).c_str(), log, "application/x-ndjson");
  }
  static json body(const httplib::Result& r) { return json::parse(r->body); }

  std::filesystem::path folder;
  std::unique_ptr<SqliteScoreDatabase> database;
  std::unique_ptr<ScoreServer> server;
  std::thread thread;
  std::unique_ptr<httplib::Client> client;
};

// Posts three different games and one repeat, then reads them back through the leaderboard and the
// log path it gives. A new game answers 201, a repeat 200 with the id of the first.
TEST_F(ScoreServerTest, AVerifiedGameIsKeptOnceAndRankedWithItsLog) {
  const std::string deep = RecordedLogs::golden("deep_dive");
  auto r = post(deep, "?player=Mara");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 201) << r->body;
  const json first = body(r);
  EXPECT_EQ(first["verdict"], "match");
  EXPECT_EQ(first["score"], 29052);
  EXPECT_EQ(first["seed"], 11);
  EXPECT_EQ(first["levels"], 4);

  // The same log again: kept once, the first id back.
  r = post(deep, "?player=Someone%20else");
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(body(r)["id"], first["id"]);
  EXPECT_EQ(database->count(), 1);

  ASSERT_EQ(post(RecordedLogs::golden("power_ups"), "?player=Ilo")->status, 201);
  ASSERT_EQ(post(RecordedLogs::golden("early_death"))->status, 201);
  r = client->Get("/api/leaderboard?limit=10");
  ASSERT_EQ(r->status, 200);
  const json board = body(r);
  // Four posts but three rows. The repeat was sent under another name, and the row below still
  // says Mara: the first sender keeps the game.
  ASSERT_EQ(board.size(), 3u);
  EXPECT_EQ(board[0]["player"], "Ilo");
  EXPECT_EQ(board[0]["score"], 35037);
  EXPECT_EQ(board[1]["player"], "Mara");
  EXPECT_EQ(board[2]["player"], PlayerName::anonymous);
  EXPECT_EQ(board[2]["rank"], 3);
  EXPECT_EQ(body(client->Get("/api/leaderboard?limit=1")).size(), 1u);
  // A limit must be a whole number from 1 to 1000; an empty one is refused too, not taken as the
  // default.
  for (const char* bad : {"0", "x", "-1", "1001", ""})
    EXPECT_EQ(client->Get((std::string("/api/leaderboard?limit=") + bad).c_str())->status, 400) << bad;

  // The log comes back byte for byte.
  r = client->Get(board[1]["log"].get<std::string>().c_str());
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(r->body, deep);
  EXPECT_EQ(client->Get("/api/games/999/log")->status, 404);
  EXPECT_EQ(client->Get("/api/games/abc/log")->status, 404);
}

// Each case changes a good log in one way, so the answer can be tied to that change. Logs that can
// be read but don't replay to the same result give 422 and the tick where they part; logs that
// can't be read as one game give 400.
TEST_F(ScoreServerTest, CheatsAreRefusedWithTheirReason) {
  const std::string deep = RecordedLogs::golden("deep_dive");
  // A changed point: the first sample that scores claims 10 more.
  std::string point = deep;
  {
    // dx/dy/buttons/points: the first sample whose points are not 0.
    bool done = false;
    // Finds each payload that opens with 10, the sample batches. Adding 4 skips the quote, the two
    // digits and the comma, to land on the first sample's dx.
    for (std::size_t at = point.find("\"10,"); !done && at != std::string::npos; at = point.find("\"10,", at + 1)) {
      std::size_t field = at + 4;
      for (int i = 0; !done; ++i) {
        const std::size_t stop = point.find_first_of("/,", field);
        // Samples are joined by the same slash as their fields, so every fourth field is a points
        // value. In 5/0/0/0/2/1/1/50 the field at i = 7 is the first that isn't 0, and 50 becomes
        // 60.
        if (i % 4 == 3 && point.compare(field, stop - field, "0") != 0) {
          point.replace(field, stop - field, std::to_string(std::stoi(point.substr(field, stop - field)) + 10));
          done = true;
        }
        // A comma ends the samples of this batch; what follows it is not a sample field.
        if (point[stop] == ',') break;
        field = stop + 1;
      }
    }
    ASSERT_TRUE(done);
  }
  std::string end = deep;
  // 18 is the length of the whole quoted pair being replaced, and 13 below is that of
  // randomseed=11. The new text is as long as the old.
  end.replace(end.find("\"payload\": \"29052\""), 18, "\"payload\": \"29053\"");
  // A dropped batch: the tenth batch of samples is gone.
  std::string dropped = deep;
  {
    std::size_t at = 0;
    for (int i = 0; i < 10; ++i) at = dropped.find("\"payload\": \"10,", at + 1);
    // Widens the hit to its whole line, newline included, so the lines around it stay intact and
    // only the samples are missing.
    const std::size_t start = dropped.rfind('\n', at) + 1;
    dropped.erase(start, dropped.find('\n', at) + 1 - start);
  }
  std::string seed = deep;
  seed.replace(seed.find("randomseed=11"), 13, "randomseed=12");
  struct Case {
    const char* what;
    std::string log;
    int status;
    const char* reason;
  };
  // With the wrong seed the input is unchanged, but the points belong to the game of seed 11.
  // Cutting up to the first newline removes the line that holds the seed.
  const Case cases[] = {
      {"a changed point", point, 422, "the points differ"},
      {"a changed gameEnd", end, 422, "gameEnd reports another score"},
      {"a dropped batch", dropped, 422, "the points differ"},
      {"a wrong seed", seed, 422, "the points differ"},
      {"not a log", "hello,0=0\n", 400, "unknown playData text"},
      {"two games", deep + RecordedLogs::golden("power_ups"), 400, "more than one game"},
      {"no seed", deep.substr(deep.find('\n') + 1), 400, "seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = post(c.log);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body;
    const json j = body(r);
    EXPECT_NE(j["reason"].get<std::string>().find(c.reason), std::string::npos) << r->body;
    if (c.status == 422) {
      EXPECT_EQ(j["verdict"], "diverges");
      EXPECT_GT(j["tick"].get<int>(), 0);
    }
  }
  // None of the refused logs may leave a row behind.
  EXPECT_EQ(database->count(), 0);
}

TEST_F(ScoreServerTest, NamesAndSizesOutsideTheLimitsAreRefused) {
  const std::string deep = RecordedLogs::golden("deep_dive");
  // In order: empty, a control character, 25 letters where 24 are allowed, a UTF-8 sequence cut
  // after its first byte, and the control character U+0085 inside a name.
  for (const char* bad : {"", "%01x", "abcdefghijklmnopqrstuvwxy", "%C3", "a%C2%85b"}) {
    const auto r = post(deep, std::string("?player=") + bad);
    EXPECT_EQ(r->status, 400) << bad;
    EXPECT_EQ(body(r)["verdict"], "refused") << bad;
  }
  // 24 characters of more than one byte each are fine; stored as given.
  const std::string name = "\xC3\xA9t\xC3\xA9 <b>&\"'</b> \xE2\x98\x83 twelve";
  std::string reason;
  ASSERT_TRUE(PlayerName::valid(name, reason)) << reason;
  ASSERT_EQ(post(deep, "?player=" + percent(name))->status, 201);
  const auto board = client->Get("/api/leaderboard");
  EXPECT_EQ(body(board)[0]["player"], name);
  // The parsed name equals the original, so the JSON must carry the bracket in escaped form.
  EXPECT_EQ(board->body.find('<'), std::string::npos) << "markup in the JSON as sent";
  const auto page = client->Get("/");
  EXPECT_NE(page->body.find("\xC3\xA9t\xC3\xA9 &lt;b&gt;&amp;&quot;&#39;&lt;/b&gt;"), std::string::npos) << page->body;

  // Over the cap: refused from the Content-Length, before the body is read.
  stop();
  ScoreServer::Settings small;
  small.maxLogBytes = 1000;
  start(small);
  const auto r = post(std::string(5000, 'x'));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
}

// The test holds the gate so the single worker blocks inside its first job and the queue of two
// can fill. The gate is declared before the pool and so outlives it.
TEST(VerifierPool, AFullQueueRefusesAtOnce) {
  std::mutex gate;
  gate.lock();
  VerifierPool pool(1, 2, [&](const std::string&) {
    std::lock_guard<std::mutex> wait(gate);
    return Verdict{};
  });
  std::vector<std::future<Verdict>> taken;
  // One running, two waiting; the worker may not have taken the first yet.
  for (int i = 0; i < 3; ++i) {
    auto f = pool.submit("log");
    if (f) taken.push_back(std::move(*f));
  }
  // If the worker hasn't picked up the first job, it still fills one of the two waiting places and
  // the third submit is refused. Two are accepted either way.
  EXPECT_GE(taken.size(), 2u);
  while (taken.size() < 3) {
    auto f = pool.submit("log");
    if (!f) break;
    taken.push_back(std::move(*f));
  }
  EXPECT_FALSE(pool.submit("log")) << "a fourth while one runs and two wait";
  // Has to come before the get() calls, which would otherwise wait forever on a worker stuck at
  // the gate.
  gate.unlock();
  for (auto& f : taken) f.get();
  EXPECT_TRUE(pool.submit("log"));
}

// 200 real logs from 20 clients at once: every 201 is in the database, and
// no log is kept twice even when sent twice.
TEST_F(ScoreServerTest, TwoHundredLogsFromTwentyClients) {
  const std::vector<std::string> logs = RecordedLogs::many(200);
  std::set<std::string> distinct(logs.begin(), logs.end());
  // The checks on ids and counts below rely on every log being different.
  ASSERT_EQ(distinct.size(), logs.size());
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  // Counts the 201 answers for each id; a game created twice under one id would show as 2. The
  // mutex guards this map and the failures list.
  std::map<long long, int> created;
  std::vector<std::string> failures;
  std::vector<std::thread> clients;
  for (int c = 0; c < 20; ++c) {
    clients.emplace_back([&] {
      httplib::Client http("127.0.0.1", server->port());
      http.set_read_timeout(60, 0);
      // The shared counter gives each index to one thread. Indexes 200 to 219 wrap to logs 0 to
      // 19, which are then sent a second time.
      for (std::size_t i; (i = next++) < logs.size() + 20;) {
        // The last 20 repeat earlier logs.
        const std::string& log = logs[i % logs.size()];
        httplib::Result r = http.Post("/api/games", log, "application/x-ndjson");
        // A 503 means try again later, not failure. Up to 100 retries, 20 ms apart, allow about
        // two seconds of waiting besides the requests themselves.
        for (int retry = 0; r && r->status == 503 && retry < 100; ++retry) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          r = http.Post("/api/games", log, "application/x-ndjson");
        }
        std::lock_guard<std::mutex> guard(lock);
        if (!r || (r->status != 201 && r->status != 200)) {
          failures.push_back(r ? std::to_string(r->status) + " " + r->body : "no answer");
          continue;
        }
        if (r->status == 201) ++created[json::parse(r->body)["id"].get<long long>()];
      }
    });
  }
  for (std::thread& t : clients) t.join();
  // The message is only evaluated when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures.front();
  EXPECT_EQ(created.size(), logs.size());
  for (const auto& [id, times] : created) EXPECT_EQ(times, 1) << id;
  EXPECT_EQ(database->count(), static_cast<long long>(logs.size()));
  // 1000 is the largest limit allowed and well above the 200 rows expected.
  const json board = body(client->Get("/api/leaderboard?limit=1000"));
  ASSERT_EQ(board.size(), logs.size());
  for (std::size_t i = 1; i < board.size(); ++i) EXPECT_GE(board[i - 1]["score"], board[i]["score"]);
  for (const auto& row : board) EXPECT_EQ(created.count(row["id"].get<long long>()), 1u);
}

}  // namespace
}  // namespace brinzel::scores
