// The score server against the real servers it meets in production, each
// started from Debian's packages in a temp dir and stopped after: PostgreSQL,
// nginx as the load balancer in front of two servers, and headless Chromium
// reading the page.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>
#include <unistd.h>

#include "LocalServers.h"
#include "RecordedLogs.h"
#include "scores/PostgresScoreDatabase.h"

namespace brinzel::scores {
namespace {

using nlohmann::json;
using namespace brinzel::scores::testing;

#define REQUIRE_POSTGRES()                                              \
  if (!LocalPostgres::installed())                                      \
  GTEST_SKIP() << "PostgreSQL is not installed (" << LocalPostgres::bin \
               << "/initdb); scripts/install-deps "                     \
                  "installs the postgresql package"

NewGame game(const std::string& hash, long long score) {
  return {hash, "p" + hash, score, 7, 2, 900, "2027-01-01T00:00:00Z", std::string("log\0", 4) + hash};
}

TEST(PostgresScoreDatabase, MakesItsSchemaKeepsLogsOnceAndRanksBestFirst) {
  REQUIRE_POSTGRES();
  LocalPostgres pg;
  std::string why;
  ASSERT_TRUE(pg.start(why)) << why;
  {
    PostgresScoreDatabase db(pg.url());
    EXPECT_EQ(db.version(), ScoreDatabase::schemaVersion);
    EXPECT_EQ(db.add(game("a", 10)), std::make_pair(1LL, true));
    EXPECT_EQ(db.add(game("b", 30)), std::make_pair(2LL, true));
    EXPECT_EQ(db.add(game("'); DROP TABLE games; --", 10)).second, true);
    EXPECT_EQ(db.add(game("a", 99)), std::make_pair(1LL, false));
  }
  // Two opening at once: one migrates, the other finds it done.
  std::unique_ptr<ScoreDatabase> first, second;
  std::thread other([&] { second = ScoreDatabase::open(pg.url()); });
  first = ScoreDatabase::open(pg.url());
  other.join();
  const std::vector<StoredGame> best = first->best(10);
  ASSERT_EQ(best.size(), 3u);
  EXPECT_EQ(best[0].id, 2);
  EXPECT_EQ(best[1].id, 1);
  EXPECT_EQ(best[2].player, "p'); DROP TABLE games; --");
  EXPECT_EQ(second->log(1), std::string("log\0a", 5));  // the bytes as given
  first->keepLogsOfBest(1);
  EXPECT_FALSE(second->log(1));
  EXPECT_TRUE(second->log(2));

  // The same log from eight threads at once: kept once.
  std::vector<std::thread> racers;
  std::atomic<int> kept{0};
  std::mutex lock;
  std::set<long long> ids;
  for (int i = 0; i < 8; ++i)
    racers.emplace_back([&, i] {
      const auto [id, isNew] = (i % 2 ? first : second)->add(game("race", 50));
      kept += isNew ? 1 : 0;
      std::lock_guard<std::mutex> guard(lock);
      ids.insert(id);
    });
  for (auto& t : racers) t.join();
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_EQ(first->count(), 4);
}

// Starts brinzel-scores on `database` and a free port; its port, or 0.
int startScores(ChildProcess& process, const std::string& database, const std::string& log) {
  if (!process.start({BRINZEL_SCORES_TOOL, "--database", database, "--listen", "127.0.0.1:0", "--workers", "2"}, log))
    return 0;
  const std::string line = process.waitForLine("listening on 127.0.0.1:", 20);
  std::smatch m;
  return std::regex_search(line, m, std::regex(R"(127\.0\.0\.1:(\d+))")) ? std::stoi(m[1]) : 0;
}

TEST(ScaleOut, TwoServersOnOnePostgresBehindNginx) {
  REQUIRE_POSTGRES();
  if (access("/usr/sbin/nginx", X_OK) != 0) GTEST_SKIP() << "nginx is not installed (package nginx-light)";
  LocalPostgres pg;
  std::string why;
  ASSERT_TRUE(pg.start(why)) << why;
  TempFolder work("brinzel-scale");
  ChildProcess a, b, balancer;
  const int portA = startScores(a, pg.url(), work.path() + "/a.log");
  const int portB = startScores(b, pg.url(), work.path() + "/b.log");
  ASSERT_GT(portA, 0);
  ASSERT_GT(portB, 0);

  const int port = freePort();
  const std::string conf = work.path() + "/nginx.conf";
  std::ofstream(conf) << "worker_processes 2;\npid " << work.path() << "/nginx.pid;\nerror_log " << work.path()
                      << "/error.log;\n"
                      << (runningAsRoot() ? "user nobody nogroup;\n" : "") << "events { worker_connections 256; }\n"
                      << "http {\n  access_log off;\n  client_body_temp_path " << work.path() << "/body;\n"
                      << "  proxy_temp_path " << work.path() << "/proxy;\n  client_max_body_size 8m;\n"
                      << "  client_body_buffer_size 8m;\n"
                      << "  upstream scores { server 127.0.0.1:" << portA << "; server 127.0.0.1:" << portB << "; }\n"
                      << "  server {\n    listen 127.0.0.1:" << port << ";\n"
                      << "    location / { proxy_pass http://scores; proxy_http_version 1.1;"
                      << " proxy_set_header Connection \"\"; }\n  }\n}\n";
  ASSERT_TRUE(balancer.start({"/usr/sbin/nginx", "-p", work.path(), "-c", conf, "-g", "daemon off;"},
                             work.path() + "/nginx.out"));
  httplib::Client front("127.0.0.1", port);
  bool up = false;
  for (int i = 0; i < 250 && !up; ++i) {
    up = static_cast<bool>(front.Get("/api/leaderboard"));
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(up) << "nginx did not answer on port " << port;

  // The same log to both servers at the same moment: kept once.
  const std::string deep = RecordedLogs::golden("deep_dive");
  struct Answer {
    int status = 0;
    std::string body = "{}";
  };
  Answer ra, rb;
  const auto send = [&deep](int to, Answer& answer) {
    const auto r = httplib::Client("127.0.0.1", to).Post("/api/games", deep, "application/x-ndjson");
    if (r) answer = {r->status, r->body};
  };
  std::thread ta(send, portA, std::ref(ra));
  std::thread tb(send, portB, std::ref(rb));
  ta.join();
  tb.join();
  const std::multiset<int> statuses = {ra.status, rb.status};
  EXPECT_EQ(statuses, (std::multiset<int>{200, 201})) << ra.body << rb.body;
  EXPECT_EQ(json::parse(ra.body)["id"], json::parse(rb.body)["id"]);

  // More through the balancer, then the same leaderboard from either server.
  for (const std::string& log : RecordedLogs::many(8)) {
    const auto r = front.Post("/api/games?player=front", log, "application/x-ndjson");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->status == 201 || r->status == 200) << r->status << r->body;
  }
  const auto boardA = httplib::Client("127.0.0.1", portA).Get("/api/leaderboard?limit=100");
  const auto boardB = httplib::Client("127.0.0.1", portB).Get("/api/leaderboard?limit=100");
  ASSERT_TRUE(boardA && boardB);
  EXPECT_EQ(boardA->body, boardB->body);
  EXPECT_EQ(json::parse(boardA->body).size(), 8u);  // deep dive is among the eight
  EXPECT_EQ(json::parse(front.Get("/api/leaderboard?limit=100")->body), json::parse(boardA->body));
}

TEST(LeaderboardPage, ChromiumShowsTheRowsInOrderAndNamesAsText) {
  if (access("/usr/bin/chromium", X_OK) != 0) GTEST_SKIP() << "Chromium is not installed (package chromium)";
  TempFolder work("brinzel-page");
  ChildProcess server;
  const int port = startScores(server, "sqlite:" + work.path() + "/scores.sqlite", work.path() + "/server.log");
  ASSERT_GT(port, 0);
  httplib::Client http("127.0.0.1", port);
  const std::vector<std::pair<std::string, std::string>> players = {
      {"early_death", "Pell"}, {"power_ups", "<script>x()</script>"}, {"deep_dive", "Oona & Co"}};
  for (const auto& [log, name] : players) {
    const auto r = http.Post(("/api/games?player=" + httplib::detail::encode_query_param(name)).c_str(),
                             RecordedLogs::golden(log), "application/x-ndjson");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 201) << r->body;
  }

  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  const auto chromium = [&](const std::string& what, std::string& output) {
    TempFolder profile("brinzel-chromium");
    std::vector<std::string> argv = {"/usr/bin/chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile.path()};
    if (runningAsRoot()) argv.push_back("--no-sandbox");
    argv.push_back(what);
    if (what.rfind("--screenshot", 0) == 0) argv.push_back("--window-size=900,420");
    argv.push_back(url);
    return runCommand(argv, output);
  };
  std::string dom;
  ASSERT_EQ(chromium("--dump-dom", dom), 0) << dom;
  // Rows best first: power-ups (35037), deep dive (29052), early death (0).
  std::vector<std::string> names;
  const std::regex cell(R"(<td class="player">([^<]*)</td>)");
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), cell); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  EXPECT_EQ(names, (std::vector<std::string>{"&lt;script&gt;x()&lt;/script&gt;", "Oona &amp; Co", "Pell"})) << dom;
  EXPECT_EQ(dom.find("<script"), std::string::npos) << "the name became markup: " << dom;
  EXPECT_NE(dom.find("35037"), std::string::npos);

  const std::filesystem::path shots = std::filesystem::path(BRINZEL_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(shots);
  const std::string shot = (shots / "scores_leaderboard.png").string();
  std::filesystem::remove(shot);
  std::string output;
  EXPECT_EQ(chromium("--screenshot=" + shot, output), 0) << output;
  EXPECT_GT(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0u, 1000u) << output;
}

}  // namespace
}  // namespace brinzel::scores
