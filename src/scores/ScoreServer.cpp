#include "scores/ScoreServer.h"

#include <httplib.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sys/socket.h>
#include <thread>

#include "scores/LeaderboardPage.h"
#include "scores/PlayerName.h"
#include "scores/StoredGameStamp.h"

namespace brinzel::scores {

namespace {

using nlohmann::json;

unsigned coreCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

void reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  // Names are stored as given: the JSON escapes what it must, and "<" too,
  // so that no page that pastes it in can take it for markup.
  std::string text = body.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string safe;
  safe.reserve(text.size());
  for (char c : text) {
    if (c == '<') safe += "\\u003c";
    else if (c == '>') safe += "\\u003e";
    else if (c == '&') safe += "\\u0026";
    else safe += c;
  }
  res.set_content(safe + "\n", "application/json");
}

// A whole number from 1 to `most`, or 0.
long long positive(const std::string& text, long long most) {
  if (text.empty() || text.size() > 18) return 0;
  long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= most ? n : 0;
}

}  // namespace

ScoreServer::ScoreServer(ScoreDatabase& database, const Settings& settings)
    : database(database),
      settings(settings),
      pool(settings.workers != 0 ? settings.workers : coreCount(), settings.queueLimit),
      http(std::make_unique<httplib::Server>()) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  // Requests waiting for a verifier hold a connection thread each: enough
  // threads for every worker and the whole queue, and some for the pages.
  const std::size_t threads = pool.workers() + settings.queueLimit + 8;
  http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // A longer body is refused (413) from its Content-Length, before it is read.
  http->set_payload_max_length(settings.maxLogBytes);
  http->set_read_timeout(10, 0);
  http->set_write_timeout(10, 0);
  routes();
}

ScoreServer::~ScoreServer() { stop(); }

bool ScoreServer::bind(const std::string& host, int port) {
  // The HTTP library listens with a backlog of 5: a burst of clients would
  // wait a second for the kernel to retry their connection. A second
  // listen() on the bound socket gives it the system's backlog.
  int socket = -1;
  http->set_socket_options([&socket](int s) {
    httplib::default_socket_options(s);
    socket = s;
  });
  bool bound = false;
  if (port == 0) {
    boundPort = http->bind_to_any_port(host.c_str());
    bound = boundPort > 0;
  } else {
    boundPort = port;
    bound = http->bind_to_port(host.c_str(), port);
  }
  http->set_socket_options(httplib::default_socket_options);
  if (bound && socket >= 0) ::listen(socket, SOMAXCONN);
  return bound;
}

void ScoreServer::run() { http->listen_after_bind(); }

void ScoreServer::stop() { http->stop(); }

void ScoreServer::routes() {
  http->Post("/api/games", [this](const httplib::Request& req, httplib::Response& res) {
    std::string player = PlayerName::anonymous;
    if (req.has_param("player")) {
      player = req.get_param_value("player");
      std::string reason;
      if (!PlayerName::valid(player, reason)) return reply(res, 400, {{"verdict", "refused"}, {"reason", reason}});
    }
    if (req.body.empty()) return reply(res, 400, {{"verdict", "unreadable"}, {"line", 0}, {"reason", "no log"}});
    std::optional<std::future<Verdict>> pending = pool.submit(req.body);
    if (!pending) {
      res.set_header("Retry-After", std::to_string(settings.retryAfterSeconds));
      return reply(res, 503, {{"error", "every verifier is busy; try again"}});
    }
    const Verdict v = pending->get();
    // One line per game for the operator; the name goes in as JSON text so
    // that no byte of it can forge a line.
    std::cout << "brinzel-scores: game from " << req.remote_addr << " player "
              << json(player).dump(-1, ' ', false, json::error_handler_t::replace) << ": "
              << (v.kind == Verdict::Kind::Match      ? "match, score " + std::to_string(v.score)
                  : v.kind == Verdict::Kind::Diverges ? "diverges at tick " + std::to_string(v.tick) + ": " + v.reason
                                                      : "unreadable: " + v.reason)
              << std::endl;
    if (v.kind == Verdict::Kind::Unreadable)
      return reply(res, 400, {{"verdict", "unreadable"}, {"line", v.line}, {"reason", v.reason}});
    if (v.kind == Verdict::Kind::Diverges)
      return reply(res, 422,
                   {{"verdict", "diverges"},
                    {"tick", v.tick},
                    {"level", v.level},
                    {"recorded", v.recorded},
                    {"replayed", v.replayed},
                    {"reason", v.reason}});
    NewGame game{logHash(req.body), player, v.score, v.seed, v.levels, v.ticks, utcNow(), req.body};
    try {
      const auto [id, kept] = database.add(game);
      return reply(res, kept ? 201 : 200,
                   {{"id", id},
                    {"verdict", "match"},
                    {"score", v.score},
                    {"seed", v.seed},
                    {"levels", v.levels},
                    {"stored", kept ? "new" : "already"}});
    } catch (const std::exception& e) {
      std::cerr << "brinzel-scores: " << e.what() << "\n";
      res.set_header("Retry-After", std::to_string(settings.retryAfterSeconds));
      return reply(res, 503, {{"error", "the scores database cannot be reached"}});
    }
  });

  http->Get("/api/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
    long long limit = 10;
    if (req.has_param("limit")) {
      limit = positive(req.get_param_value("limit"), 1000);
      if (limit == 0) return reply(res, 400, {{"error", "limit is a whole number from 1 to 1000"}});
    }
    try {
      json rows = json::array();
      int rank = 0;
      for (const StoredGame& g : database.best(static_cast<int>(limit))) {
        json row = {{"rank", ++rank}, {"id", g.id},         {"player", g.player}, {"score", g.score},
                    {"seed", g.seed}, {"levels", g.levels}, {"ticks", g.ticks},   {"date", g.submitted}};
        row["log"] = g.hasLog ? json("/api/games/" + std::to_string(g.id) + "/log") : json(nullptr);
        rows.push_back(std::move(row));
      }
      reply(res, 200, rows);
    } catch (const std::exception& e) {
      std::cerr << "brinzel-scores: " << e.what() << "\n";
      res.set_header("Retry-After", std::to_string(settings.retryAfterSeconds));
      reply(res, 503, {{"error", "the scores database cannot be reached"}});
    }
  });

  http->Get(R"(/api/games/(\d{1,18})/log)", [this](const httplib::Request& req, httplib::Response& res) {
    const long long id = positive(req.matches[1], 999999999999999999LL);
    try {
      const std::optional<std::string> log = id > 0 ? database.log(id) : std::nullopt;
      if (!log) return reply(res, 404, {{"error", "no such game, or its log is not kept"}});
      res.set_header("Content-Disposition", "attachment; filename=\"brinzel-game-" + std::to_string(id) + ".jsonl\"");
      res.set_content(*log, "application/x-ndjson");
    } catch (const std::exception& e) {
      std::cerr << "brinzel-scores: " << e.what() << "\n";
      reply(res, 503, {{"error", "the scores database cannot be reached"}});
    }
  });

  http->Get("/", [this](const httplib::Request&, httplib::Response& res) {
    try {
      res.set_content(LeaderboardPage::render(database.best(100)), "text/html; charset=utf-8");
      res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    } catch (const std::exception& e) {
      std::cerr << "brinzel-scores: " << e.what() << "\n";
      res.status = 503;
      res.set_content("The scores database cannot be reached.\n", "text/plain");
    }
  });
}

}  // namespace brinzel::scores
