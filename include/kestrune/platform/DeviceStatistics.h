// What the GL device has done, for benchmarks and the engine's statistics:
// draw calls counted where they reach GL, not where they are batched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrune/platform/Device.h"

namespace platform {

struct DeviceStatistics {
  std::uint64_t drawCalls = 0;   // since the device was made
  bool drawsIntoWindow = false;  // no offscreen copy: the window has the back buffer's size
  std::size_t shaderVariants = 0;
  // Frames presented, and frames not drawn again because the window showed
  // them already (the same draws from the same textures, nothing exposed).
  std::uint64_t framesPresented = 0;
  std::uint64_t framesRepeated = 0;
};

// False (out untouched) for devices other than the GL one.
KPLATFORM_API bool deviceStatistics(const Device& device, DeviceStatistics& out);

}  // namespace platform
