#pragma once

#include <functional>
#include <string>

namespace brinzel::host {

// Sends finished games to a score server (--scores URL). Each log is first
// written to the outbox folder and leaves it only when the server has
// answered for it: kept (201, or 200 for a log it had), or refused for good
// (400, 413, 422: moved to outbox/refused/ with the reason beside it). When
// the server cannot be reached the log waits for the next start.
class ScoreSubmitter {
public:
  using Report = std::function<void(const std::string& what)>;

  // Throws std::invalid_argument for a URL that is not http(s)://host[:port][/path].
  ScoreSubmitter(const std::string& url, const std::string& outbox, Report report);

  void submit(const std::string& log);
  // Sends what waits in the outbox, oldest first.
  void sendOutbox();

  // $XDG_DATA_HOME/brinzel/outbox, or under ~/.local/share.
  static std::string defaultOutbox();

private:
  // True when the log is done with (kept or refused).
  bool send(const std::string& path);

  std::string origin;  // scheme://host:port
  std::string path;    // prefix + /api/games
  std::string outbox;
  Report report;
};

}  // namespace brinzel::host
