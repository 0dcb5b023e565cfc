#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace brinzel::scores::testing {

// A program the test started, stopped (SIGTERM, then SIGKILL) when this goes.
class ChildProcess {
public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv; its output goes to `logFile`. False if it cannot start.
  bool start(const std::vector<std::string>& argv, const std::string& logFile);
  // Waits up to `seconds` for a line of the log that holds `text`; that
  // line, or empty (at once if the program ended).
  std::string waitForLine(const std::string& text, double seconds);
  bool running();
  void stop();

private:
  pid_t pid = -1;
  std::string log;
};

// A folder that goes with its contents.
class TempFolder {
public:
  explicit TempFolder(const std::string& name);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return folder; }

private:
  std::string folder;
};

// PostgreSQL from Debian's package in a temp dir, on a socket there (no TCP
// port to collide on). PostgreSQL will not run as root: as root the cluster
// belongs to nobody and its tools run through runuser.
class LocalPostgres {
public:
  static constexpr const char* bin = "/usr/lib/postgresql/15/bin";
  static bool installed();

  LocalPostgres();
  ~LocalPostgres();
  LocalPostgres(const LocalPostgres&) = delete;
  LocalPostgres& operator=(const LocalPostgres&) = delete;

  // False with the tools' output in `why`.
  bool start(std::string& why);
  std::string url() const;

private:
  int run(const std::vector<std::string>& argv, std::string& output) const;

  TempFolder folder;
  bool started = false;
};

// Output of a command line (stderr with it) and its exit status.
int runCommand(const std::vector<std::string>& argv, std::string& output);
// A TCP port on 127.0.0.1 that was free a moment ago.
int freePort();
bool runningAsRoot();

}  // namespace brinzel::scores::testing
