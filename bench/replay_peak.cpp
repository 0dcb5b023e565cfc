// The verifier's peak memory on the worst inputs a stranger can send: one
// playData batch of idle samples, 50, 100 and 200 MB long, piped into
// brinzel-replay verify. The peak is the child's maximum resident set
// (wait4), in MB; it must stay under 64 MB whatever the size.

#include <benchmark/benchmark.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's peak resident set in kB, or -1.
long verifyPeak(std::size_t megabytes, int& exitStatus) {
  int in[2];
  if (pipe(in) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    close(in[1]);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl(BRINZEL_REPLAY_TOOL, BRINZEL_REPLAY_TOOL, "verify", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  std::signal(SIGPIPE, SIG_IGN);
  const std::string head =
      "{\"host\": \"game data randomseed=11 sfx=1\"}\n{\"event\": \"playData\", \"payload\": \"10,0/0/0/0";
  std::string block;
  while (block.size() < (1 << 20)) block += "/0/0/0/0";
  bool ok = write(in[1], head.data(), head.size()) > 0;
  for (std::size_t sent = 0; ok && sent < (megabytes << 20); sent += block.size())
    ok = write(in[1], block.data(), block.size()) == static_cast<ssize_t>(block.size());
  const std::string tail = ",0=0\"}\n";
  if (ok) ok = write(in[1], tail.data(), tail.size()) > 0;
  close(in[1]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return usage.ru_maxrss;
}

void BM_VerifierPeakOnOneIdleBatch(benchmark::State& state) {
  long peak = 0;
  int exitStatus = 0;
  for (auto _ : state) {
    peak = verifyPeak(static_cast<std::size_t>(state.range(0)), exitStatus);
    if (peak < 0) {
      state.SkipWithError("cannot run brinzel-replay");
      return;
    }
  }
  state.counters["batch_MB"] = static_cast<double>(state.range(0));
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["exit"] = exitStatus;
}
BENCHMARK(BM_VerifierPeakOnOneIdleBatch)->Arg(50)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
