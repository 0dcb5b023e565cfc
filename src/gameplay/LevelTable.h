#pragma once

#include <array>

#include "gameplay/LevelSpec.h"

namespace brinzel {

// The five levels of the game, level 1 first.
class LevelTable {
public:
  static constexpr int levelCount = 5;

  LevelTable();
  // level is 1 to levelCount; anything else is clamped into that range.
  const LevelSpec& level(int level) const;

  std::array<LevelSpec, levelCount> rows;
};

}  // namespace brinzel
