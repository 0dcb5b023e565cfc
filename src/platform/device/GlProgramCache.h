// One small shader program per texture-stage combination, built the first
// time the combination is drawn. A single program branching on uniforms
// for every state cost about a quarter more per pixel on a software
// rasteriser; a variant does only the arithmetic its stage needs.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include "DeviceState.h"

namespace platform {

class GlProgramCache {
public:
  struct Program {
    GLuint name = 0;
    GLint wvp = -1;
    GLint placement = -1;
    // What was last loaded into its uniforms, so a switch back reloads
    // only what changed meanwhile.
    std::uint64_t wvpVersion = 0;
    std::uint64_t placementVersion = 0;
  };

  GlProgramCache() = default;
  GlProgramCache(const GlProgramCache&) = delete;
  GlProgramCache& operator=(const GlProgramCache&) = delete;
  ~GlProgramCache();

  // What of the stage state a variant depends on, in a few bits.
  static std::uint32_t keyFor(const DeviceState& state, bool hasTexture);
  // The variant for key; null (with the reason on stderr) if it does not build.
  Program* get(std::uint32_t key);
  std::size_t size() const { return programs_.size(); }
  void release();

private:
  std::unordered_map<std::uint32_t, Program> programs_;
};

}  // namespace platform
