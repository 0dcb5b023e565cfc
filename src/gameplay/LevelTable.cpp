/*
 * Fills the five level rows and looks one up by a level number clamped to 1 to 5, so level 0 reads
 * the first row and level 9 the last.
 */
#include "gameplay/LevelTable.h"

#include <algorithm>

namespace brinzel {

LevelTable::LevelTable() {
  rows.fill({5, 1, 1, 1, 14, 1, 0});
  rows[0] = {6, 3, 1, 15, 13, 1, 0};
  rows[1] = {7, 3, 2, 15, 13, 2, 0};
  rows[2] = {8, 3, 2, 20, 12, 2, 0};
  rows[3] = {9, 3, 4, 15, 11, 2, 0};
  rows[4] = {10, 3, 4, 20, 10, 2, 0};
}

const LevelSpec& LevelTable::level(int level) const {
  return rows[static_cast<std::size_t>(std::clamp(level, 1, levelCount) - 1)];
}

}  // namespace brinzel
