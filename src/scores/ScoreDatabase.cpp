#include "scores/ScoreDatabase.h"

#include <cstdlib>
#include <stdexcept>

#include "scores/PostgresScoreDatabase.h"
#include "scores/SqliteScoreDatabase.h"

namespace brinzel::scores {

std::unique_ptr<ScoreDatabase> ScoreDatabase::open(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteScoreDatabase>(url.substr(7));
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresScoreDatabase>(url);
  throw std::runtime_error("a database is sqlite:PATH or postgresql://...: " + redacted(url));
}

std::string ScoreDatabase::redacted(const std::string& url) {
  // scheme://user:password@host/... -> scheme://user:***@host/...
  const std::size_t scheme = url.find("://");
  std::string out = url;
  if (scheme != std::string::npos) {
    const std::size_t at = out.find('@', scheme + 3);
    const std::size_t colon = out.find(':', scheme + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at)
      out.replace(colon + 1, at - colon - 1, "***");
  }
  // ...?password=secret&... as a query parameter
  for (std::size_t p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
    const std::size_t start = p + 9;
    const std::size_t stop = out.find('&', start);
    out.replace(start, (stop == std::string::npos ? out.size() : stop) - start, "***");
  }
  return out;
}

std::string ScoreDatabase::defaultUrl() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string folder;
  if (data != nullptr && *data == '/') {
    folder = data;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home != nullptr ? home : "/tmp") + "/.local/share";
  }
  return "sqlite:" + folder + "/brinzel/scores.sqlite";
}

}  // namespace brinzel::scores
