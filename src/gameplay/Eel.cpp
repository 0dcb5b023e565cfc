/*
 * Runs one eel, a chain of coloured segments that follows the cells its head has visited. body
 * lists the segments from the head back, trail the cells in the same order, and pathIndex ties the
 * two together, so they must change in step. update either advances the chain or, once checkHits
 * has removed a segment, pulls the front part back until the gaps are closed. Equal colours
 * meeting at a closed gap are removed as a run; if no run was removed, the eel splits there.
 * layout turns cells and tick fractions into the pixel bounds that the hit tests use.
 */
#include "gameplay/Eel.h"

#include <algorithm>

#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/ShotManager.h"
#include "gameplay/SoundPlayer.h"

namespace brinzel {

namespace {

EelPoint centreOf(const kestrune::Rectangle2D& b) { return {b.left() + b.width / 2, b.top() + b.height / 2}; }

// A segment steps onto a cell of the path; where it stood is its previous step.
void stepOnto(EelSegment& s, const PathCell& cell) {
  s.prevCol = s.col;
  s.prevRow = s.row;
  s.prevDir = s.dir;
  s.col = cell.col;
  s.row = cell.row;
  s.dir = cell.dir;
  s.nextDir = cell.nextDir;
}

// The pull-back starts at 0.7 of the step interval and speeds up to 0.2.
constexpr int rampStart = 45875;
constexpr int rampEnd = 13107;
constexpr int rampTicks = 90;
constexpr int pauseTicks = 10;

}  // namespace

Eel::Eel(EelManager* owner_, int column, int row, EelDirection direction, int colourCount, int segmentCount,
         std::uint32_t seed)
    : owner(owner_), random(seed) {
  interval = std::max(1, owner->baseInterval);
  segCount = segmentCount;
  int n = std::clamp(colourCount, 1, 5);
  std::uint32_t table[5];
  // The whole palette is copied in first, so every entry is a valid colour even if the draws run
  // out before n different ones are found.
  std::copy(std::begin(palette), std::end(palette), table);
  int chosen = 0;
  for (int draws = 0; draws < 512 && chosen < n; ++draws) {
    std::uint32_t c = palette[random.nextInt(5)];
    if (std::find(table, table + chosen, c) == table + chosen) table[chosen++] = c;
  }
  // The segments queue above the start cell: with row 0 and three segments they stand on rows -1,
  // -2 and -3. push_front puts the cells in that same order, so segment j starts on trail[j].
  for (int j = 0; j < segmentCount; ++j) {
    auto s = std::make_unique<EelSegment>();
    s->col = s->prevCol = column;
    s->row = s->prevRow = row - 1 - j;
    s->dir = s->prevDir = s->nextDir = direction;
    s->pathIndex = j;
    s->colour = table[random.nextInt(n)];
    s->eel = this;
    body.push_back(std::move(s));
    trail.push_front({column, row + j - segmentCount, direction, EelDirection::None});
  }
}

// Takes over the rear part that endContraction cuts off. The pathIndex values must already count
// from 0 along path_, and the size is read from body because segments_ has been moved from.
Eel::Eel(EelManager* owner_, std::vector<std::unique_ptr<EelSegment>> segments_, std::deque<PathCell> path_,
         std::uint32_t seed)
    : owner(owner_), trail(std::move(path_)), body(std::move(segments_)), random(seed) {
  segCount = static_cast<int>(body.size());
  interval = std::max(1, owner->baseInterval);
  gapCentre.x = 350;
}

Eel::~Eel() = default;

bool Eel::occupies(int col, int row) const {
  for (const auto& s : body)
    if (s->col == col && s->row == row) return true;
  // Killed segments keep their cells occupied until endContraction clears them.
  for (const auto& s : dead)
    if (s->col == col && s->row == row) return true;
  return false;
}

bool Eel::overlaps(const kestrune::Rectangle2D& r) const {
  for (const auto& s : body)
    if (s->bounds.overlaps(r)) return true;
  return false;
}

void Eel::dive() {
  // Each segment gets the flag, though moveHead reads the head's alone: whichever segment leads
  // after a kill or a split still dives.
  for (const auto& s : body) s->dive = true;
}

void Eel::markFrontForKill(EelSegment* s) {
  if (!s || !s->eel) return;
  const auto& list = s->eel->body;
  // Only marks up to four segments; the next checkHits on that eel removes them.
  for (std::size_t i = 0; i < list.size() && i < 4; ++i) list[i]->killMark = true;
}

void Eel::kill(std::size_t index, bool scored) {
  owner->segmentKilled(body[index].get(), scored);
  // The segment moves to dead instead of being freed, so checkHits can still read its cell after
  // the kill.
  dead.push_back(std::move(body[index]));
  body.erase(body.begin() + static_cast<std::ptrdiff_t>(index));
}

void Eel::checkHits() {
  bool wasContracting = isContracting;
  const EelSegment* survivor = nullptr;
  ShotManager* shots = owner->shots();
  for (std::size_t i = 0; i < body.size();) {
    EelSegment* s = body[i].get();
    bool destroyed = s->killMark || (shots && shots->hitTest(s->bounds, s));
    if (!destroyed) {
      survivor = s;
      ++i;
      continue;
    }
    // A new hit restarts the count of runs that scoreRun and the seashell depend on.
    runs = 0;
    bool last = i + 1 == body.size();
    kill(i, true);
    if (last) {
      // The tail leaves its bones behind; a wholly destroyed eel sounds twice.
      int times = body.empty() && !survivor ? 2 : 1;
      for (int k = 0; k < times; ++k) {
        if (owner->sounds()) owner->sounds()->play("bubble", 1.0f, 1.0f);
        if (owner->field()) owner->field()->setBones(s->col, s->row);
      }
    }
    isContracting = true;
    splitIndex = -1;
  }
  // A hit during a contraction does not restart the pauses or the ramp.
  if (isContracting && !wasContracting) {
    pauseA = true;
    pauseB = false;
    ramp = std::make_unique<kestrune::EaseOutQuadInterpolator16>(rampStart, rampEnd, rampTicks);
    splitPending = false;
  }
}

void Eel::update(int now) {
  if (body.empty()) {
    isFinished = true;
    return;
  }
  const int base = std::max(1, owner->baseInterval);
  // Steps fire on now == stepAt, so now has to rise by exactly one per call; a skipped tick would
  // miss the step for good.
  if (stepAt == -1) stepAt = now;
  if (isContracting) {
    if (pauseA) {
      // Lets the step in progress finish before the eel rests for pauseTicks.
      if (now == stepAt) {
        stepAt = now + pauseTicks;
        pauseA = false;
        pauseB = true;
      }
      layout(now);
      return;
    }
    if (pauseB) {
      if (now != stepAt) {
        layout(now);
        return;
      }
      pauseA = false;
      // pathIndex still holds the numbering from before the kill, so the rear edge of a fresh gap
      // would pass for a closed one. The first contraction step therefore looks for no match.
      skipMatch = true;
      pauseB = false;
    }
    // The ramp counts in 1/65536 of the base interval: a base of 16 gives 11 ticks per step at
    // first and 3 at the end. When the ramp is done, the last interval stays in use.
    if (ramp && ramp->step()) ramp.reset();
    // A small base interval would round the pull-back to 0 ticks per step.
    if (ramp) interval = std::max(1, static_cast<int>((static_cast<long long>(base) * ramp->value()) >> 16));
    if (now == stepAt) {
      scanGaps();
      contractStep();
      if (isContracting) {
        stepAt = now + interval;
      } else if (splitPending) {
        stepAt = now + 1;
      } else {
        advance();
        interval = base;
        stepAt = now + base;
      }
    }
  } else {
    interval = base;
    if (now == stepAt) {
      advance();
      stepAt = now + base;
    }
  }
  layout(now);
  if (!body.empty()) head = centreOf(body[0]->bounds);
}

void Eel::advance() {
  if (body.empty()) {
    trail.clear();
    return;
  }
  const int rows = owner->field() ? owner->field()->rows : 0;
  EelSegment& h = *body[0];
  // Assumed true until a segment is found that has not escaped below the last row.
  isFinished = true;
  h.prevCol = h.col;
  h.prevRow = h.row;
  h.prevDir = h.dir;
  h.isHead = true;
  h.isTail = false;
  moveHead(h);
  if (h.row == rows) h.escaped = true;
  h.moved = true;
  h.backward = false;
  segCount = static_cast<int>(body.size());
  while (static_cast<int>(trail.size()) > segCount + 2) trail.pop_back();
  if (!h.escaped) isFinished = false;
  if (h.blocked) {
    for (std::size_t i = 1; i < body.size(); ++i) {
      body[i]->blocked = true;
      body[i]->isHead = body[i]->isTail = false;
    }
  } else {
    // With the head's new cell in front, each pathIndex now points at the cell one step further
    // on, so the body follows without changing its indices. A blocked head adds no cell, or the
    // body would run up on it.
    trail.push_front({h.col, h.row, h.dir, h.nextDir});
    for (std::size_t i = 1; i < body.size(); ++i) {
      EelSegment& s = *body[i];
      stepOnto(s, trail[std::min<std::size_t>(static_cast<std::size_t>(s.pathIndex), trail.size() - 1)]);
      s.moved = true;
      if (s.row == rows) s.escaped = true;
      if (!s.escaped) isFinished = false;
      s.blocked = s.backward = s.isHead = s.isTail = false;
    }
  }
  if (body.size() > 1) body.back()->isTail = true;
}

void Eel::moveHead(EelSegment& s) {
  if (s.skipStep) {
    s.skipStep = false;
    return;
  }
  if (s.row < 0) {  // entering the field straight down
    s.row += 1;
    return;
  }
  const BubbleField* field = owner->field();
  auto fieldBlocked = [&](int c, int r) { return !field || field->isBlocked(c, r); };
  bool fieldRight = fieldBlocked(s.col + 1, s.row);
  bool fieldLeft = fieldBlocked(s.col - 1, s.row);
  bool fieldBelow = fieldBlocked(s.col, s.row + 1);
  bool eelRight = owner->occupies(s.col + 1, s.row);
  bool eelLeft = owner->occupies(s.col - 1, s.row);
  bool eelBelow = owner->occupies(s.col, s.row + 1);
  if (!s.blocked) {
    if (s.nextDir != EelDirection::None) {
      s.dir = s.nextDir;
      s.nextDir = EelDirection::None;
    }
    // A turn takes two steps: moving right at column 5, row 2 with column 6 blocked, the head goes
    // down to row 3 and then left to column 4.
    if (s.dir == EelDirection::Right && (eelRight || fieldRight)) {
      s.dir = EelDirection::Down;
      s.nextDir = EelDirection::Left;
    } else if (s.dir == EelDirection::Left && (eelLeft || fieldLeft)) {
      s.dir = EelDirection::Down;
      s.nextDir = EelDirection::Right;
    }
  }
  s.blocked = false;
  if ((s.dir == EelDirection::Down && eelBelow) || (s.dir == EelDirection::Left && eelLeft) ||
      (s.dir == EelDirection::Right && eelRight)) {
    // Wait this step and the next; the turning rules are skipped once.
    s.blocked = true;
    s.skipStep = true;
    return;
  }
  if (s.dive) s.dir = s.nextDir = EelDirection::Down;
  BubbleField* f = owner->field();
  if (s.dir == EelDirection::Down && fieldBelow) {
    // burstCell takes the row first, clear the column first.
    owner->burstCell(s.row + 1, s.col);
    if (f) f->clear(s.col, s.row + 1);
  }
  // The entry steps above do not test the field, so the head can be standing on a blocked cell.
  if (f && f->isBlocked(s.col, s.row)) {
    owner->burstCell(s.row, s.col);
    f->clear(s.col, s.row);
  }
  switch (s.dir) {
    case EelDirection::Right: s.col += 1; break;
    case EelDirection::Left: s.col -= 1; break;
    case EelDirection::Down: s.row += 1; break;
    default: break;
  }
}

// Walks body and trail side by side and marks the segments on both sides of each gap. Marks are
// only added here; contractStep clears them, as it needs those of the last step to see which gap
// has closed.
void Eel::scanGaps() {
  std::size_t i = 0;
  EelSegment* previous = nullptr;
  for (const auto& q : body) {
    if (i >= trail.size()) break;
    if (!q->on(trail[i])) {
      while (!q->on(trail[i]) && i + 1 < trail.size()) ++i;
      if (previous) previous->gapMark = true;
      q->gapMark = true;
      gapCentre = centreOf(q->bounds);
    }
    ++i;
    previous = q.get();
  }
  EelSegment* r = nullptr;
  for (const auto& s : body) {
    s->gap = 0;
    // The distance is kept on the front segment of the pair: neighbours on trail cells 1 and 4
    // give it a gap of 3.
    if (r && r->gapMark && s->gapMark) {
      std::size_t j = 0;
      while (j < trail.size() && !r->on(trail[j])) ++j;
      std::size_t k = j;
      while (k < trail.size() && !s->on(trail[k])) ++k;
      if (k < trail.size()) r->gap = static_cast<int>(k - j);
    }
    r = s.get();
  }
}

void Eel::contractStep() {
  if (!skipMatch) {
    int matchAt = -1;
    std::uint32_t matchColour = 0;
    for (std::size_t i = 1; i < body.size(); ++i) {
      const EelSegment* s = body[i].get();
      const EelSegment* r = body[i - 1].get();
      auto pi = static_cast<std::size_t>(s->pathIndex);
      // The gap before s has closed when both edges are still marked from the last step and s
      // stands on the cell of its own index.
      if (pi < trail.size() && s->on(trail[pi]) && r->gapMark && s->gapMark) {
        splitIndex = static_cast<int>(i);
        if (s->colour == r->colour) {
          matchAt = static_cast<int>(i);
          matchColour = s->colour;
        }
      }
    }
    if (matchAt >= 0) {
      int removed = removeRun(matchAt, matchColour);
      runs += 1;
      owner->scoreRun(this, runs, removed);
    }
  }
  // Matching comes before this point because it needs the old marks. Trimming then makes the first
  // segment stand on trail[0], so a missing head leaves no gap to close.
  trimPath();
  skipMatch = false;
  for (const auto& s : body) s->gapMark = s->moved = s->blocked = s->backward = s->held = false;
  scanGaps();
  int marked = 0;
  int g = -1;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i]->gapMark) {
      if (g < 0) g = static_cast<int>(i);
      ++marked;
    }
  }
  if (marked < 2) {
    endContraction();
    return;
  }
  // Pull the front part one cell back along its own trail.
  if (!trail.empty()) trail.pop_front();
  // Rear segments get the index they will hold once the gap is closed. From trail A B C D E with
  // segments on A, B and E, two pulls leave C D E, and the third segment is on trail[2].
  for (std::size_t i = 0; i < body.size(); ++i) body[i]->pathIndex = static_cast<int>(i);
  for (int k = 0; k <= g && static_cast<std::size_t>(k) < trail.size(); ++k) {
    const PathCell& e = trail[static_cast<std::size_t>(k)];
    EelSegment& s = *body[static_cast<std::size_t>(k)];
    s.moved = !s.on(e);
    stepOnto(s, e);
    s.backward = true;
  }
  // Everything behind the first gap waits, so gaps close one after another from the front.
  for (std::size_t i = static_cast<std::size_t>(g) + 1; i < body.size(); ++i) body[i]->held = true;
}

// Removes the run on both sides of the join: for red, blue, blue, blue, green and i = 3 it takes
// the three blue ones. They go unscored because scoreRun gets their count.
int Eel::removeRun(int i, std::uint32_t colour) {
  int count = 0;
  auto at = static_cast<std::size_t>(i);
  while (at < body.size() && body[at]->colour == colour) {
    kill(at, false);
    ++count;
  }
  for (int k = i - 1; k >= 0 && static_cast<std::size_t>(k) < body.size(); --k) {
    if (body[static_cast<std::size_t>(k)]->colour != colour) break;
    kill(static_cast<std::size_t>(k), false);
    ++count;
  }
  return count;
}

void Eel::trimPath() {
  if (body.empty()) {
    trail.clear();
    return;
  }
  while (!trail.empty() && !body[0]->on(trail.front())) trail.pop_front();
  for (std::size_t i = 0; i < body.size(); ++i) body[i]->pathIndex = static_cast<int>(i);
}

void Eel::endContraction() {
  isContracting = false;
  segCount = static_cast<int>(body.size());
  ramp.reset();
  splitPending = false;
  dead.clear();
  for (const auto& s : body) {
    s->prevCol = s->col;
    s->prevRow = s->row;
    s->gapMark = s->held = s->backward = false;
  }
  // An index of -1 means that no gap was closed, as when only the head or the tail was shot, so
  // there is nowhere to split.
  if (splitIndex == -1 || runs > 0) {
    if (runs > 0 && owner->bonuses()) owner->bonuses()->spawnSeashell(runs - 1, gapCentre.x, gapCentre.y);
    return;
  }
  auto at = static_cast<std::size_t>(splitIndex);
  if (at == 0 || at >= body.size() || at > trail.size()) return;
  splitPending = true;
  const PathCell c = trail[at - 1];
  if (owner->sounds()) owner->sounds()->play("bubble", 1.0f, 1.0f);
  if (owner->field()) owner->field()->setBones(c.col, c.row);
  std::vector<std::unique_ptr<EelSegment>> rear(std::make_move_iterator(body.begin() + static_cast<std::ptrdiff_t>(at)),
                                                std::make_move_iterator(body.end()));
  std::deque<PathCell> rearPath;
  // The rear part's indices restart at 0 to match its own path.
  for (std::size_t k = 0; k < rear.size(); ++k) {
    rear[k]->pathIndex = static_cast<int>(k);
    if (at + k < trail.size()) rearPath.push_back(trail[at + k]);
  }
  body.erase(body.begin() + static_cast<std::ptrdiff_t>(at), body.end());
  for (std::size_t k = 0; k < rear.size() && !trail.empty(); ++k) trail.pop_back();
  // Seeding from this eel's own generator keeps the new eel repeatable for a given seed.
  std::uint32_t seed = static_cast<std::uint32_t>(random.nextInt(0x7fffffff));
  owner->addEel(std::move(rear), std::move(rearPath), seed);
  segCount = static_cast<int>(body.size());
}

void Eel::layout(int now) {
  scanGaps();
  points.clear();
  const BubbleField* field = owner->field();
  const int left = field ? field->left : 16;
  const int top = field ? field->top : 16;
  for (const PathCell& p : trail) points.push_back({p.col * 32 + left, p.row * 32 + top});
  int h = 0;
  if (!body.empty()) {
    for (std::size_t i = 0; i < trail.size(); ++i) {
      if (body[0]->on(trail[i])) {
        h = static_cast<int>(i);
        break;
      }
    }
  }
  // Positions along the trail count 512 per cell, starting from the head's cell.
  int offset = h * 512;
  const int t = stepAt == -1 ? now + 1 : stepAt;
  const int step = std::max(1, interval);
  for (const auto& s : body) {
    // The fraction is the part of the step still to go: 4 ticks left of 16 give 128, a quarter
    // cell behind the new cell. A segment pulled back gets the negative value and glides in from
    // the front.
    int frac = ((t - now) * 512) / step;
    if (s->blocked || s->held || pauseB) frac = 0;
    if (s->backward) frac = ((now - t) * 512) / step;
    EelPoint p = spline(points, frac + offset + 256);
    s->bounds = kestrune::Rectangle2D(p.y - 15, p.x - 15, p.y + 15, p.x + 15);
    bottomReach = std::max(bottomReach, p.y + 15);
    // Skips the empty cells of a gap, so the next segment is drawn where it really stands.
    offset += std::max(s->gap, 1) * 512;
  }
}

// Weight of a cubic B-spline with 512 as one unit: 341 at the centre, 85 one unit away and 0 at
// two. a must not be below -1024, the lowest value spline passes.
int Eel::splineWeight(int a) {
  if (a < -511) {
    int b = a + 1024;
    return (b * ((b * b) >> 9) >> 9) / 6;
  }
  int q = (a * a) >> 9;
  int c = (a * q) >> 9;
  if (a <= 0) return (2048 - 6 * q - 3 * c) / 6;
  if (a <= 512) return (3 * c - 6 * q + 2048) / 6;
  if (a > 1024) return 0;
  int d = a - 1024;
  return (((d * d) >> 9) * (1024 - a) >> 9) / 6;
}

EelPoint Eel::spline(const std::vector<EelPoint>& pts, int u) {
  const int n = static_cast<int>(pts.size());
  if (n < 2) return {0, 0};
  auto at = [&](int j) -> EelPoint {
    // Beyond either end the line through the last two points is extended by one point, which needs
    // at least two points.
    if (j < 0) return {2 * pts[0].x - pts[1].x, 2 * pts[0].y - pts[1].y};
    if (j >= n) return {2 * pts[n - 1].x - pts[n - 2].x, 2 * pts[n - 1].y - pts[n - 2].y};
    return pts[static_cast<std::size_t>(j)];
  };
  // The shift rounds down, so a head pulled back gets a valid fraction too: u = -256 gives k = -1
  // and f = 256.
  int k = u >> 9;
  int f = u & 511;
  int sx = 0, sy = 0;
  for (int i = 0; i < 5; ++i) {
    int w = splineWeight(f + 1024 - 512 * i);
    EelPoint p = at(k - 2 + i);
    sx += w * p.x;
    sy += w * p.y;
  }
  return {sx >> 9, sy >> 9};
}

}  // namespace brinzel
