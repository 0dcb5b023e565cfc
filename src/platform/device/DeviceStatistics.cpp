/*
 * Copies a GlDevice's counters into out; for another kind of Device it returns false and leaves
 * out as it was.
 */
#include "kestrune/platform/DeviceStatistics.h"

#include "GlDevice.h"

namespace platform {

bool deviceStatistics(const Device& device, DeviceStatistics& out) {
  const auto* gl = dynamic_cast<const GlDevice*>(&device);
  if (!gl) return false;
  out.drawCalls = gl->drawCalls();
  out.drawsIntoWindow = gl->drawsIntoWindow();
  out.shaderVariants = gl->shaderVariants();
  out.framesPresented = gl->framesPresented();
  out.framesRepeated = gl->framesRepeated();
  return true;
}

}  // namespace platform
