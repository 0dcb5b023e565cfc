#pragma once

#include <cstdint>
#include <vector>

#include "common/Random.h"
#include "common/Rectangle2D.h"

namespace kestrune {
class FrameSet;
}

namespace brinzel {

class BonusManager;
class SpriteDrawer;

// The grid of cells the eels crawl over: bubbles (some hiding a bonus),
// bones, and the blocked corner. Cell (c, r) is centred on
// (left + 32c, top + 32r).
class BubbleField {
public:
  enum Cell : int { Empty = 0, SmallBubble = 1, Bubble = 2, Bones = 3, DoubleBones = 4, Blocked = 127 };

  // area (optional) replaces the default cell-centre origin (16, 16).
  BubbleField(int columns, int rows, const kestrune::Rectangle2D* area, BonusManager* bonuses, int density,
              std::uint32_t seed, const kestrune::FrameSet* bubbleFrames, const kestrune::FrameSet* boneFrames);

  bool isBlocked(int col, int row) const;
  bool inside(int col, int row) const { return col >= 0 && col < columns && row >= 0 && row < rows; }
  void clear(int col, int row);
  void setBones(int col, int row);
  void hit(int row, int col);  // a shot struck the cell
  void animate();
  void render(SpriteDrawer& drawer) const;

  int cell(int col, int row) const { return inside(col, row) ? cells[index(col, row)] : Blocked; }
  int hiddenBonus(int col, int row) const { return inside(col, row) ? hidden[index(col, row)] : 0; }
  int frame(int col, int row) const { return inside(col, row) ? frames[index(col, row)] : 0; }
  // Test and demonstration set-up.
  void setCell(int col, int row, int value, int hiddenValue = 0);

  const int columns;
  const int rows;
  int left = 16;
  int top = 16;

private:
  int index(int col, int row) const { return col + row * columns; }
  void generate(int density, std::uint32_t seed);

  kestrune::Random random;
  BonusManager* bonuses;
  const kestrune::FrameSet* bubbleFrames;
  const kestrune::FrameSet* boneFrames;
  std::vector<int> hidden;
  std::vector<int> cells;
  std::vector<int> frames;
};

}  // namespace brinzel
