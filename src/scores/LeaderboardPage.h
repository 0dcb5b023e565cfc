#pragma once

#include <string>
#include <vector>

#include "scores/ScoreDatabase.h"

namespace brinzel::scores {

// The leaderboard as one small HTML page, drawn on the server: no script,
// every stored text escaped.
class LeaderboardPage {
public:
  static std::string render(const std::vector<StoredGame>& games);
};

}  // namespace brinzel::scores
