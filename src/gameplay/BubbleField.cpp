/*
 * Fills, changes and draws a grid of bubbles and bones. Three parallel vectors, indexed by column
 * + row * columns, hold the kind of cell, its animation frame and its hidden bonus. generate fills
 * them once, hit empties a struck cell and turns its hidden value into a spawn at the bonus
 * manager, and animate steps the frames that render draws.
 */
#include "gameplay/BubbleField.h"

#include <cstdlib>

#include "gameplay/BonusManager.h"
#include "gameplay/SpriteDrawer.h"

namespace brinzel {

BubbleField::BubbleField(int columns_, int rows_, const kestrune::Rectangle2D* area, BonusManager* bonuses_,
                         int density, std::uint32_t seed, const kestrune::FrameSet* bubbleFrames_,
                         const kestrune::FrameSet* boneFrames_)
    : columns(columns_ > 0 ? columns_ : 0),
      rows(rows_ > 0 ? rows_ : 0),
      bonuses(bonuses_),
      bubbleFrames(bubbleFrames_),
      boneFrames(boneFrames_),
      hidden(static_cast<std::size_t>(columns * rows), 0),
      cells(static_cast<std::size_t>(columns * rows), 0),
      frames(static_cast<std::size_t>(columns * rows), 0) {
  if (area) {
    left = area->x;
    top = area->y;
  }
  generate(density, seed);
}

void BubbleField::generate(int density, std::uint32_t seed) {
  random.seed(seed);
  // Hidden values have a generator of their own, so drawing them does not alter which cells get
  // bubbles.
  kestrune::Random local(seed + 1);
  // The top-left corner stays free of eels and bubbles alike.
  for (int r = 0; r < 5 && r < rows; ++r)
    for (int c = 0; c < 4 && c < columns; ++c) cells[index(c, r)] = Blocked;
  for (int r = 0; r < rows - 5; ++r) {
    // Percentage of bubbles, falling towards the bottom: with 20 rows and density 30 it is 37 in
    // row 0 and 30 in row 14. The last five rows stay empty.
    int fill = (rows - r - 5) / 2 + density;
    for (int c = columns - 1; c >= 0; --c) {
      if (random.nextInt(100) < fill && cells[index(c, r)] != Blocked) {
        int i = index(c, r);
        cells[i] = Bubble;
        frames[i] = std::rand() % 29;
        if (random.nextInt(1000) < 333) {
          int t = local.nextInt(1000);
          // The sign selects the spawn in hit: positive for a power-up, negative for a special,
          // while 0 means nothing is hidden.
          hidden[i] = t < 500 ? local.nextInt(10240) + 1 : -1 - local.nextInt(10240);
        }
      }
    }
  }
}

// Cells outside the grid count as blocked, which makes eels turn at its edges.
bool BubbleField::isBlocked(int col, int row) const { return !inside(col, row) || cells[index(col, row)] != Empty; }

void BubbleField::clear(int col, int row) {
  if (inside(col, row)) cells[index(col, row)] = Empty;
}

void BubbleField::setBones(int col, int row) {
  if (!inside(col, row)) return;
  cells[index(col, row)] = DoubleBones;
  frames[index(col, row)] = std::rand() % 32;
}

void BubbleField::setCell(int col, int row, int value, int hiddenValue) {
  if (!inside(col, row)) return;
  cells[index(col, row)] = value;
  hidden[index(col, row)] = hiddenValue;
}

void BubbleField::hit(int row, int col) {
  if (!inside(col, row)) return;
  int i = index(col, row);
  int value = cells[i];
  if (value == Blocked || value <= 0) return;
  int x = col * 32 + left;
  int y = row * 32 + top;
  cells[i] = Empty;
  // Covers both bubble sizes; what remains below are bones, whose hidden value is ignored.
  if (value <= Bubble) {
    // The hidden entry keeps its value; the cell is empty now, so it cannot fire twice.
    if (!bonuses) return;
    if (hidden[i] > 0) bonuses->spawnPowerUp(x, y, hidden[i]);
    else if (hidden[i] < 0) bonuses->spawnSpecial(x, y, -hidden[i]);
    return;
  }
  int r = random.nextInt(10240);
  // A chance of 1792 in 10240, or 17.5 percent. Since r stays below 5120, spawnSpecial makes a
  // vortex of it.
  if (r < 1792 && bonuses) bonuses->spawnSpecial(x, y, r);
}

void BubbleField::animate() {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    int v = cells[i];
    // Bones cycle through 32 frames and bubbles through 29, matching the ranges of their random
    // starting frames.
    if (v == Bones || v == DoubleBones) frames[i] = (frames[i] + 1) % 32;
    else if (v == SmallBubble || v == Bubble) frames[i] = (frames[i] + 1) % 29;
  }
}

void BubbleField::render(SpriteDrawer& drawer) const {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      int i = index(c, r);
      Sprite s;
      s.x = static_cast<float>(left + 32 * c);
      s.y = static_cast<float>(top + 32 * r);
      s.frame = frames[i];
      switch (cells[i]) {
        case SmallBubble:
          s.scaleX = s.scaleY = 0.66f;
          drawer.draw(bubbleFrames, s);
          break;
        case Bubble: drawer.draw(bubbleFrames, s); break;
        case Bones: drawer.draw(boneFrames, s); break;
        case DoubleBones:
          s.scaleX = s.scaleY = 1.25f;
          drawer.draw(boneFrames, s);
          // The second bone runs 14 frames ahead, wrapping at 32: frame 20 is paired with frame 2.
          s.frame = (frames[i] + 14) & 31;
          drawer.draw(boneFrames, s);
          break;
        default: break;
      }
    }
  }
}

}  // namespace brinzel
