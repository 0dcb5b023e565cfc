// The score server under load: 200 real logs (the golden games and the same
// input re-seeded) posted by 20 concurrent clients over the loopback to a
// server on SQLite in a temp dir, each verified before it is kept. Reports
// each request's latency at p50 and p99, the games kept per second, and the
// machine's one-minute load average when the run ended.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <httplib.h>
#include <thread>
#include <unistd.h>

#include "RecordedLogs.h"
#include "scores/ScoreServer.h"
#include "scores/SqliteScoreDatabase.h"

namespace {

using namespace brinzel::scores;

void BM_TwoHundredLogsFromTwentyClients(benchmark::State& state) {
  const std::vector<std::string> logs = testing::RecordedLogs::many(200);
  std::vector<double> latencies;
  double seconds = 0;
  int failures = 0;
  for (auto _ : state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brinzel-scores-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    {
      SqliteScoreDatabase database((dir / "scores.sqlite").string());
      ScoreServer server(database, {});
      if (!server.bind("127.0.0.1", 0)) {
        state.SkipWithError("cannot bind");
        return;
      }
      std::thread serving([&] { server.run(); });
      std::atomic<std::size_t> next{0};
      std::mutex lock;
      latencies.clear();
      failures = 0;
      const auto begin = std::chrono::steady_clock::now();
      std::vector<std::thread> clients;
      for (int c = 0; c < 20; ++c) {
        clients.emplace_back([&] {
          httplib::Client http("127.0.0.1", server.port());
          http.set_read_timeout(60, 0);
          for (std::size_t i; (i = next++) < logs.size();) {
            const auto start = std::chrono::steady_clock::now();
            const auto r = http.Post("/api/games", logs[i], "application/x-ndjson");
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::lock_guard<std::mutex> guard(lock);
            latencies.push_back(ms);
            if (!r || r->status != 201) ++failures;
          }
        });
      }
      for (std::thread& t : clients) t.join();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      server.stop();
      serving.join();
    }
    std::filesystem::remove_all(dir);
  }
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double q) {
    return latencies[static_cast<std::size_t>(q * static_cast<double>(latencies.size() - 1))];
  };
  double load[1] = {0};
  getloadavg(load, 1);
  if (std::getenv("BRINZEL_BENCH_VERBOSE") != nullptr)
    for (double l : latencies) std::fprintf(stderr, "%.1f ", l);
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["games_per_s"] = static_cast<double>(logs.size()) / seconds;
  state.counters["failed"] = failures;
  state.counters["load1"] = load[0];
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_TwoHundredLogsFromTwentyClients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
