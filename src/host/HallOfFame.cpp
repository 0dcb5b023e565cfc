/*
 * Keeps verified games in a SQLite database and reads them back as a printed table or as a single
 * log. record() is the way in: it verifies the log first and reaches the database only when the
 * verdict is good, then trims the stored logs. table() and logAt() both take their order from the
 * database's best(), so a rank printed by one finds the same game in the other as long as nothing
 * is added in between.
 */
#include "host/HallOfFame.h"

#include <cstdio>
#include <sodium.h>

#include "scores/GameVerifier.h"
#include "scores/ScoreDatabase.h"
#include "scores/StoredGameStamp.h"

namespace brinzel::host {

std::string HallOfFame::defaultPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. With HOME=/home/x and no
  // XDG_DATA_HOME the folder is /home/x/.local/share.
  const std::string folder = data != nullptr && *data == '/'
                                 ? std::string(data)
                                 : std::string(home != nullptr ? home : "/tmp") + "/.local/share";
  return folder + "/brinzel/hall_of_fame.sqlite";
}

HallOfFame::HallOfFame(const std::string& path) : database(scores::ScoreDatabase::open("sqlite:" + path)) {
  // sodium_init() returns 1 when the library is already running, so only a negative result is a
  // failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

HallOfFame::~HallOfFame() = default;

std::string HallOfFame::record(const std::string& log, const std::string& player) {
  const scores::Verdict v = scores::GameVerifier::verify(log);
  // Both kinds of failed verdict return here, before the database is touched; the reason goes into
  // the returned line.
  if (v.kind == scores::Verdict::Kind::Unreadable) return "hall of fame: the game's log is unreadable: " + v.reason;
  if (v.kind == scores::Verdict::Kind::Diverges)
    return "hall of fame: the game does not verify at tick " + std::to_string(v.tick) + ": " + v.reason;
  const auto [id, kept] =
      database->add({scores::logHash(log), player, v.score, v.seed, v.levels, v.ticks, scores::utcNow(), log});
  // Runs after each add, since a new game can push an older one out of the best; table() marks a
  // game whose log is gone.
  database->keepLogsOfBest(logsKept);
  return "hall of fame: game " + std::to_string(id) + " verified, score " + std::to_string(v.score) +
         (kept ? "" : " (kept before)");
}

std::string HallOfFame::table(int rows) {
  const auto games = database->best(rows);
  if (games.empty()) return "No finished games yet.\n";
  std::string out = "rank  score   levels  date        player\n";
  int rank = 0;
  for (const scores::StoredGame& g : games) {
    char line[160];
    // Only columns of bounded width go through the buffer. The player's name has no such bound and
    // is appended as a string below.
    std::snprintf(line, sizeof line, "%4d  %6lld  %6d  %-10s  ", ++rank, g.score, g.levels,
                  g.submitted.substr(0, 10).c_str());
    // Names come from this machine, but a terminal takes control bytes as commands.
    std::string name;
    for (char c : g.player) name += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    out += line + name + (g.hasLog ? "" : "  (no log kept)") + "\n";
  }
  return out;
}

std::optional<std::string> HallOfFame::logAt(int rank) {
  if (rank < 1) return std::nullopt;
  const auto games = database->best(rank);
  // best(rank) is asked for just enough games, so the wanted one is the last: rank 3 reads index
  // 2. Fewer results mean that nobody holds this rank.
  if (static_cast<int>(games.size()) < rank) return std::nullopt;
  return database->log(games[static_cast<std::size_t>(rank - 1)].id);
}

}  // namespace brinzel::host
