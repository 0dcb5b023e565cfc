#pragma once

#include <optional>
#include <string>

#include "replay/GameReplay.h"
#include "replay/PlayLogReader.h"

namespace brinzel::replay {

// What brinzel-replay verify prints, for people or as one JSON object.
class ReplayReport {
public:
  static constexpr int exitMatch = 0;
  static constexpr int exitDiverges = 1;
  // Covers a wrong command line and a missing seed too, not just an input that fails to parse.
  static constexpr int exitUnreadable = 2;

  static std::string text(const ReplayResult& result, const RecordedGame& game, int seed);
  // game: the game's number in its log, 0 to leave it out.
  static std::string json(const ReplayResult& result, const RecordedGame& game, int seed, int number = 0);
  static std::string unreadableText(const PlayLogReader::Error& error);
  static std::string unreadableJson(const PlayLogReader::Error& error, int number = 0);
  // The last line of text(): "match: final score N" or "diverges at ...".
  static std::string verdict(const ReplayResult& result);
  static int exitCode(const ReplayResult& result) { return result.matches() ? exitMatch : exitDiverges; }
};

}  // namespace brinzel::replay
