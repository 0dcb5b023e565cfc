#pragma once

namespace brinzel {

struct EelSegment;

// Told of every destroyed segment while the segment still exists.
class EelListener {
public:
  virtual ~EelListener() = default;
  virtual void segmentKilled(EelSegment* segment) = 0;
};

}  // namespace brinzel
