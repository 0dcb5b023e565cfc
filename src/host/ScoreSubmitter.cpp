/*
 * Keeps each finished game log as a file on disk and posts it over HTTP, so the file itself is the
 * record of what is still owed. The constructor splits the URL once into origin and path, which
 * every later request uses. Both submit and sendOutbox end in send, which deletes the file, moves
 * it aside or leaves it, depending on the answer.
 */
#include "host/ScoreSubmitter.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace brinzel::host {

namespace {

std::string dataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative or empty value is passed over, so the outbox never depends on the working directory
  // through this variable.
  if (data != nullptr && *data == '/') return data;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "/tmp") + "/.local/share";
}

bool readWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

}  // namespace

std::string ScoreSubmitter::defaultOutbox() { return dataHome() + "/brinzel/outbox"; }

ScoreSubmitter::ScoreSubmitter(const std::string& url, const std::string& outbox, Report report)
    : outbox(outbox), report(std::move(report)) {
  const std::size_t scheme = url.find("://");
  const std::string kind = scheme == std::string::npos ? "" : url.substr(0, scheme);
  if (kind != "http" && kind != "https") throw std::invalid_argument("--scores: expected http(s)://host[:port][/path]");
  const std::size_t slash = url.find('/', scheme + 3);
  origin = url.substr(0, slash);
  if (origin.size() <= scheme + 3 || origin.find_first_of("@?# ") != std::string::npos)
    throw std::invalid_argument("--scores: expected http(s)://host[:port][/path]");
  std::string prefix = slash == std::string::npos ? "" : url.substr(slash);
  if (prefix.find_first_of("?# ") != std::string::npos) throw std::invalid_argument("--scores: no query in the URL");
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  path = prefix + "/api/games";
}

void ScoreSubmitter::submit(const std::string& log) {
  std::error_code error;
  std::filesystem::create_directories(outbox, error);
  // Named by the time it came, so the outbox goes oldest first.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string name =
      std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + ".jsonl";
  const std::string file = outbox + "/" + name;
  {
    std::ofstream out(file + ".part", std::ios::binary);
    out << log;
    if (!out) {
      report("scores: cannot write the outbox " + outbox + "; sending without it");
    }
  }
  // The log gets its .jsonl name only after the stream is closed; sendOutbox skips .part files, so
  // it doesn't pick up one still being written.
  std::filesystem::rename(file + ".part", file, error);
  if (error) {
    report("scores: cannot keep the game in the outbox " + outbox);
    return;
  }
  send(file);
}

void ScoreSubmitter::sendOutbox() {
  std::error_code error;
  std::vector<std::string> waiting;
  // With the error code a missing folder gives an empty loop, not an exception. The names are
  // gathered first because send removes and moves files in this folder.
  for (const auto& entry : std::filesystem::directory_iterator(outbox, error))
    if (entry.is_regular_file() && entry.path().extension() == ".jsonl") waiting.push_back(entry.path().string());
  // Text order matches time order because the microsecond counts have equally many digits; "10"
  // would sort before "9".
  std::sort(waiting.begin(), waiting.end());
  if (!waiting.empty()) report("scores: " + std::to_string(waiting.size()) + " game(s) wait in the outbox");
  for (const std::string& file : waiting)
    if (!send(file)) break;  // unreachable: the rest wait too
}

bool ScoreSubmitter::send(const std::string& file) {
  std::string log;
  // True lets sendOutbox go on to the next file when this one can't be read.
  if (!readWhole(file, log)) return true;
  httplib::Client client(origin);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(30, 0);
  client.set_write_timeout(30, 0);
  const httplib::Result r = client.Post(path.c_str(), log, "application/x-ndjson");
  const std::string name = std::filesystem::path(file).filename().string();
  if (!r) {
    report("scores: " + origin + " cannot be reached (" + httplib::to_string(r.error()) + "); " + name +
           " waits in the outbox");
    return false;
  }
  std::error_code error;
  if (r->status == 200 || r->status == 201) {
    std::string body = r->body;
    while (!body.empty() && body.back() == '\n') body.pop_back();
    report("scores: " + name + " sent: " + std::to_string(r->status) + " " + body);
    std::filesystem::remove(file, error);
    return true;
  }
  if (r->status == 400 || r->status == 413 || r->status == 422) {
    // Refused for good: kept aside with the server's reason, not sent again.
    const std::string refused = outbox + "/refused";
    std::filesystem::create_directories(refused, error);
    std::filesystem::rename(file, refused + "/" + name, error);
    std::ofstream(refused + "/" + name + ".reason") << r->status << " " << r->body;
    report("scores: " + name + " refused: " + std::to_string(r->status) + " " + r->body.substr(0, 300));
    return true;
  }
  // Any other status, such as 503, leaves the file in place, and false ends the sendOutbox round.
  report("scores: " + origin + " answered " + std::to_string(r->status) + "; " + name + " waits in the outbox");
  return false;
}

}  // namespace brinzel::host
