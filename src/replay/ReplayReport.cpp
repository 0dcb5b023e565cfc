/*
 * Formats a replay's outcome, or the reason a game could not be read, as lines for people or as
 * one JSON object on a line. The functions keep no state and print nothing: they return strings
 * for the caller to write. The text report ends with the verdict, which is also available alone,
 * without its newline, for a summary line.
 */
#include "replay/ReplayReport.h"

#include <cstdio>

namespace brinzel::replay {

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the control test below.
    // As unsigned they are copied through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      // An escape takes six characters and the terminating zero, so eight bytes are enough.
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string where(const PlayLogReader::Error& error) {
  return error.line > 0 ? "line " + std::to_string(error.line) : "input";
}

}  // namespace

std::string ReplayReport::text(const ReplayResult& result, const RecordedGame& game, int seed) {
  std::string out = "seed " + std::to_string(seed) + "\n";
  for (const auto& level : result.levels) {
    out += "level " + std::to_string(level.number) + ": " + std::to_string(level.ticks) + " ticks, recorded " +
           std::to_string(level.recorded) + ", replayed " + std::to_string(level.replayed) + "\n";
  }
  out +=
      "total: recorded " + std::to_string(result.recordedTotal) + ", replayed " + std::to_string(result.replayedTotal);
  if (game.gameEnd) out += ", gameEnd " + std::to_string(*game.gameEnd);
  out += "\n";
  return out + verdict(result) + "\n";
}

// For tick 120, level 2, level tick 20, recorded 50 and replayed 40 this gives "diverges at tick
// 120 (level 2, tick 20 of the level): recorded 50, replayed 40: " and the reason. A level tick of
// 0 leaves out the part about the level's tick.
std::string ReplayReport::verdict(const ReplayResult& result) {
  if (const auto& d = result.divergence) {
    std::string out = "diverges at tick " + std::to_string(d->tick) + " (level " + std::to_string(d->level);
    if (d->levelTick > 0) out += ", tick " + std::to_string(d->levelTick) + " of the level";
    return out + "): recorded " + std::to_string(d->recorded) + ", replayed " + std::to_string(d->replayed) + ": " +
           d->reason;
  }
  return "match: final score " + std::to_string(result.finalScore);
}

std::string ReplayReport::json(const ReplayResult& result, const RecordedGame& game, int seed, int number) {
  std::string out = "{\"result\": " + quoted(result.matches() ? "match" : "diverges");
  out += ", \"seed\": " + std::to_string(seed) + ", \"levels\": [";
  for (std::size_t i = 0; i < result.levels.size(); ++i) {
    const auto& level = result.levels[i];
    out += std::string(i ? ", " : "") + "{\"level\": " + std::to_string(level.number) +
           ", \"ticks\": " + std::to_string(level.ticks) + ", \"recorded\": " + std::to_string(level.recorded) +
           ", \"replayed\": " + std::to_string(level.replayed) + "}";
  }
  out += "], \"recorded\": " + std::to_string(result.recordedTotal);
  out += ", \"replayed\": " + std::to_string(result.replayedTotal);
  out += ", \"finalScore\": " + std::to_string(result.finalScore);
  // The key is written even without a reported score, as null, whereas "divergence" and "game"
  // below are left out when they do not apply.
  out += ", \"gameEnd\": " + (game.gameEnd ? std::to_string(*game.gameEnd) : std::string("null"));
  if (const auto& d = result.divergence) {
    out += ", \"divergence\": {\"tick\": " + std::to_string(d->tick) + ", \"level\": " + std::to_string(d->level) +
           ", \"levelTick\": " + std::to_string(d->levelTick) + ", \"recorded\": " + std::to_string(d->recorded) +
           ", \"replayed\": " + std::to_string(d->replayed) + ", \"reason\": " + quoted(d->reason) + "}";
  }
  if (number > 0) out += ", \"game\": " + std::to_string(number);
  return out + "}\n";
}

std::string ReplayReport::unreadableText(const PlayLogReader::Error& error) {
  return "unreadable: " + where(error) + ": " + error.reason + "\n";
}

std::string ReplayReport::unreadableJson(const PlayLogReader::Error& error, int number) {
  return "{\"result\": \"unreadable\", \"line\": " + std::to_string(error.line) +
         ", \"reason\": " + quoted(error.reason) + (number > 0 ? ", \"game\": " + std::to_string(number) : "") + "}\n";
}

}  // namespace brinzel::replay
