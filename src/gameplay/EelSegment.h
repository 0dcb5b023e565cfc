#pragma once

#include <cstdint>

#include "common/Rectangle2D.h"

namespace brinzel {

class Eel;

enum class EelDirection : int { None = 0, Left = 1, Right = 2, Down = 3 };

// One cell of the trail an eel's head has left.
struct PathCell {
  int col = 0;
  int row = 0;
  EelDirection dir = EelDirection::None;
  EelDirection nextDir = EelDirection::None;
  bool sameCell(int c, int r) const { return col == c && row == r; }
};

// A plain record owned by the eel whose list holds it.
struct EelSegment {
  int col = 0;
  int row = 0;
  int prevCol = 0;
  int prevRow = 0;
  EelDirection prevDir = EelDirection::None;
  int pathIndex = 0;
  std::uint32_t colour = 0;
  int gap = 0;  // cells to the next segment when standing in front of a hole
  EelDirection dir = EelDirection::None;
  EelDirection nextDir = EelDirection::None;
  bool dive = false;
  bool skipStep = false;
  bool backward = false;
  bool held = false;
  bool gapMark = false;
  bool escaped = false;
  bool blocked = false;
  bool isHead = false;
  bool isTail = false;
  bool moved = false;
  bool killMark = false;
  kestrune::Rectangle2D bounds;
  Eel* eel = nullptr;

  bool on(const PathCell& p) const { return p.col == col && p.row == row; }
};

}  // namespace brinzel
