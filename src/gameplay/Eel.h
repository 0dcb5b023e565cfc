#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "common/Random.h"
#include "common/EaseOutQuadInterpolator16.h"
#include "gameplay/EelSegment.h"

namespace brinzel {

class EelManager;

struct EelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const EelPoint&) const = default;
};

// A chain of coloured segments crawling over the bubble field: moving, being
// hit, pulling its front back to close holes, removing same-coloured runs and
// splitting. Pure rules; the ribbon is built by EelMesh.
class Eel {
public:
  static constexpr std::uint32_t palette[5] = {0xFFFF0000u, 0xFFFFFF00u, 0xFF5068FFu, 0xFF00AA00u, 0xFFFF00FFu};

  // A new eel hanging straight up above (column, row), head lowest.
  Eel(EelManager* owner, int column, int row, EelDirection direction, int colourCount, int segmentCount,
      std::uint32_t seed);
  // The rear part of a split; takes the segments over.
  Eel(EelManager* owner, std::vector<std::unique_ptr<EelSegment>> segments, std::deque<PathCell> path,
      std::uint32_t seed);
  ~Eel();
  Eel(const Eel&) = delete;
  Eel& operator=(const Eel&) = delete;

  void checkHits();
  void update(int now);
  bool occupies(int col, int row) const;
  bool overlaps(const kestrune::Rectangle2D& r) const;
  void dive();
  static void markFrontForKill(EelSegment* s);

  bool finished() const { return isFinished; }
  bool contracting() const { return isContracting; }
  const std::vector<std::unique_ptr<EelSegment>>& segments() const { return body; }
  const std::vector<std::unique_ptr<EelSegment>>& dying() const { return dead; }
  const std::deque<PathCell>& path() const { return trail; }
  const std::vector<EelPoint>& controlPoints() const { return points; }
  int nextStep() const { return stepAt; }
  int stepInterval() const { return interval; }
  bool holdB() const { return pauseB; }
  EelPoint headCentre() const { return head; }
  int maxBottom() const { return bottomReach; }
  int combo() const { return runs; }
  int vertexCount = 0;  // written by the mesh build

  // The fixed-point spline over the control points, parameter in 1/512 cell.
  static EelPoint spline(const std::vector<EelPoint>& points, int u);
  static int splineWeight(int a);

private:
  void advance();
  void moveHead(EelSegment& s);
  void scanGaps();
  void contractStep();
  int removeRun(int i, std::uint32_t colour);
  void trimPath();
  void endContraction();
  void layout(int now);
  void kill(std::size_t index, bool scored);

  bool isFinished = false;
  bool isContracting = false;
  EelManager* owner;
  std::deque<PathCell> trail;
  std::vector<std::unique_ptr<EelSegment>> body;
  // Killed segments stay until the pull-back ends: the ribbon still draws them.
  std::vector<std::unique_ptr<EelSegment>> dead;
  bool splitPending = false;
  bool pauseB = false;
  bool pauseA = false;
  bool skipMatch = false;
  int segCount = 0;
  int runs = 0;
  int splitIndex = -1;
  int stepAt = -1;
  int interval = 1;
  int bottomReach = 0;
  std::vector<EelPoint> points;
  EelPoint head;
  EelPoint gapCentre;
  std::unique_ptr<kestrune::EaseOutQuadInterpolator16> ramp;
  kestrune::Random random;
};

}  // namespace brinzel
