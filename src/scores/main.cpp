// brinzel-scores: the score server. Takes a game's event log over HTTP,
// replays it before it ranks it, keeps verified games in SQLite or
// PostgreSQL and serves the leaderboard.

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "scores/ScoreDatabase.h"
#include "scores/ScoreServer.h"

using namespace brinzel::scores;

namespace {

constexpr const char* usage =
    "usage: brinzel-scores [--database DB] [--listen HOST:PORT] [--workers N] [--queue N]\n"
    "                      [--max-log-bytes N]\n"
    "\n"
    "DB is sqlite:PATH (the default is $XDG_DATA_HOME/brinzel/scores.sqlite) or a\n"
    "postgresql:// URL; the schema is created and migrated on start. --listen\n"
    "defaults to 127.0.0.1:8028; port 0 takes a free port. --workers verifiers run\n"
    "at once (default: one per core); --queue more may wait (default 64), beyond\n"
    "that a submission gets 503 with Retry-After. A log longer than\n"
    "--max-log-bytes (default 8 MiB) gets 413.\n";

// Reads plain decimal digits; a sign, a space or an empty text is refused. At most 12 digits are
// taken, so the sum cannot overflow a long long before it is compared with most. out may hold a
// partial value after a failure, and zero passes, so callers that need a positive number test for
// it.
bool number(const std::string& text, long long most, long long& out) {
  if (text.empty() || text.size() > 12) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return out <= most;
}

}  // namespace

// Exits with 0 after a normal stop or --help, 1 when the database or the listener fails, and 2 for
// bad arguments.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string database = ScoreDatabase::defaultUrl();
  std::string host = "127.0.0.1";
  long long port = 8028;
  ScoreServer::Settings settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    long long n = 0;
    if (a == "--help" || a == "-h") {
      std::cout << usage;
      return 0;
    } else if (a == "--database" && hasValue) {
      database = args[++i];
    } else if (a == "--listen" && hasValue) {
      const std::string value = args[++i];
      // The last colon splits host from port, so an IPv6 host may hold colons itself: [::1]:8028
      // gives port 8028 and, once the brackets are taken off below, host ::1.
      const std::size_t colon = value.rfind(':');
      if (colon == std::string::npos || colon == 0 || !number(value.substr(colon + 1), 65535, port)) {
        std::cerr << "brinzel-scores: --listen takes HOST:PORT\n";
        return 2;
      }
      host = value.substr(0, colon);
      if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    } else if (a == "--workers" && hasValue && number(args[i + 1], 1024, n) && n > 0) {
      settings.workers = static_cast<unsigned>(n);
      ++i;
    } else if (a == "--queue" && hasValue && number(args[i + 1], 100000, n) && n > 0) {
      settings.queueLimit = static_cast<std::size_t>(n);
      ++i;
    } else if (a == "--max-log-bytes" && hasValue && number(args[i + 1], 1LL << 30, n) && n > 0) {
      settings.maxLogBytes = static_cast<std::size_t>(n);
      ++i;
    } else {
      std::cerr << "brinzel-scores: bad option " << a << "\n" << usage;
      return 2;
    }
  }

  // Signals are taken by one thread that stops the server.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before any thread is started: threads inherit this mask, and a worker without it
  // could take SIGTERM and end the whole process.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A client that hangs up mid-answer then causes a failed write instead of killing the server.
  std::signal(SIGPIPE, SIG_IGN);

  try {
    // Declared before the server, which holds a reference to it, so it is destroyed after it.
    const std::unique_ptr<ScoreDatabase> db = ScoreDatabase::open(database);
    ScoreServer server(*db, settings);
    if (!server.bind(host, static_cast<int>(port))) {
      std::cerr << "brinzel-scores: cannot listen on " << host << ":" << port << "\n";
      return 1;
    }
    std::thread waiter([&server, signals] {
      int which = 0;
      sigwait(&signals, &which);
      server.stop();
    });
    // Asks the server for the port, since with port 0 the real one is known only after bind.
    std::cout << "brinzel-scores: listening on " << host << ":" << server.port() << ", database "
              << ScoreDatabase::redacted(database) << ", " << server.workers() << " verifiers" << std::endl;
    server.run();
    // Stopped by a signal, or the listener failed: let the waiter go either way.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter refers to server, so it has to end before server goes out of scope; destroying a
    // thread not yet joined would also terminate the program.
    waiter.join();
    std::cout << "brinzel-scores: stopped" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "brinzel-scores: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
