#pragma once

#include <string>
#include <vector>

namespace brinzel::scores::testing {

// Real game logs for the server's tests: the golden replays of
// tests/replays, and the same recorded input played under other seeds. A
// re-seeded log is what the host would have written had the player moved
// the same way in the game that seed deals: the rules give each tick's
// points, the game ends where the rules end it (or the player quits where
// the recording runs out).
class RecordedLogs {
public:
  static std::string golden(const std::string& name);  // "deep_dive", ...
  static std::vector<std::string> goldenNames();
  // The input of `name` under `seed`, as a host event log.
  static std::string reseeded(const std::string& name, int seed);
  // `count` different real logs, golden and re-seeded.
  static std::vector<std::string> many(std::size_t count);
};

}  // namespace brinzel::scores::testing
