#include "LocalServers.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace brinzel::scores::testing {

namespace {

std::vector<char*> pointers(std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (std::string& a : argv) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

bool runningAsRoot() { return geteuid() == 0; }

int runCommand(const std::vector<std::string>& argv, std::string& output) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  std::vector<std::string> copy = argv;
  std::vector<char*> args = pointers(copy);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  output.clear();
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(s);
  return port;
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::start(const std::vector<std::string>& argv, const std::string& logFile) {
  log = logFile;
  std::vector<std::string> copy = argv;
  std::vector<char*> args = pointers(copy);
  pid = fork();
  if (pid == 0) {
    const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid > 0;
}

std::string ChildProcess::waitForLine(const std::string& text, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const bool alive = running();
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) return line;
    if (!alive) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

bool ChildProcess::running() {
  if (pid <= 0) return false;
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) {
    pid = -1;
    return false;
  }
  return true;
}

void ChildProcess::stop() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 250; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

TempFolder::TempFolder(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
  if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

bool LocalPostgres::installed() {
  return access((std::string(bin) + "/initdb").c_str(), X_OK) == 0 &&
         access((std::string(bin) + "/pg_ctl").c_str(), X_OK) == 0;
}

LocalPostgres::LocalPostgres() : folder("brinzel-pg") {}

LocalPostgres::~LocalPostgres() {
  if (!started) return;
  std::string ignored;
  run({std::string(bin) + "/pg_ctl", "-D", folder.path() + "/data", "-m", "immediate", "-w", "stop"}, ignored);
}

int LocalPostgres::run(const std::vector<std::string>& argv, std::string& output) const {
  if (!runningAsRoot()) return runCommand(argv, output);
  std::vector<std::string> as = {"/usr/sbin/runuser", "-u", "nobody", "--"};
  as.insert(as.end(), argv.begin(), argv.end());
  return runCommand(as, output);
}

bool LocalPostgres::start(std::string& why) {
  if (folder.path().empty()) {
    why = "no temp folder";
    return false;
  }
  if (runningAsRoot()) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || chown(folder.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      why = "cannot hand the temp folder to nobody";
      return false;
    }
  }
  if (run({std::string(bin) + "/initdb", "-D", folder.path() + "/data", "-A", "trust", "-U", "brinzel", "-E", "UTF8",
           "--no-sync"},
          why) != 0)
    return false;
  if (run({std::string(bin) + "/pg_ctl", "-D", folder.path() + "/data", "-l", folder.path() + "/server.log", "-w", "-o",
           "-c listen_addresses='' -c unix_socket_directories=" + folder.path() + " -c fsync=off", "start"},
          why) != 0) {
    std::ifstream in(folder.path() + "/server.log");
    why += std::string(std::istreambuf_iterator<char>(in), {});
    return false;
  }
  started = true;
  return true;
}

std::string LocalPostgres::url() const { return "postgresql:///postgres?host=" + folder.path() + "&user=brinzel"; }

}  // namespace brinzel::scores::testing
