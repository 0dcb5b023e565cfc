/*
 * Turns a spike shot's first contact with a segment into kill marks on all segments nearby,
 * measured in grid cells.
 */
#include "gameplay/SpikeShot.h"

#include "common/IntegerSqrt.h"
#include "gameplay/EelManager.h"
#include "gameplay/EffectSink.h"

namespace brinzel {

bool SpikeShot::onTouch(EelSegment* touched) {
  if (touched && eels) {
    for (EelSegment* s : eels->allSegments()) {
      int dc = (s->col - touched->col) * 256;
      int dr = (s->row - touched->row) * 256;
      // Cells are scaled by 256, so 768 is three cells, itself excluded: an offset of (2, 2) gives
      // 724 and is marked, (3, 0) gives 768 and is not.
      if (kestrune::integerSqrt(dc * dc + dr * dr) < 768) s->killMark = true;
    }
  }
  if (effects) effects->spikeExplosion(static_cast<float>(x), static_cast<float>(y));
  return true;
}

}  // namespace brinzel
