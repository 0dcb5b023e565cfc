#include "FrameDepth.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The depth every vertex of the draw lands at, if it is one; false if the
// transform or the vertices give more than one.
bool oneDepth(const FrameRecording& frame, const FrameRecording::Draw& draw, const D3DMATRIX& wvp, float& depth,
              bool& found) {
  const auto& m = wvp.m;
  // Affine (w stays 1) and depth independent of x and y.
  if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || m[3][3] != 1.0f) return false;
  if (m[0][2] != 0.0f || m[1][2] != 0.0f) return false;
  const std::uint8_t* vertex = frame.bytes(draw.vertexAt);
  for (UINT i = 0; i < draw.vertexCount; ++i, vertex += KESTRUNE_VERTEX_SIZE) {
    float z = 0.0f;
    std::memcpy(&z, vertex + 8, sizeof z);
    const float d = z * m[2][2] + m[3][2];
    if (!found) {
      depth = d;
      found = true;
    } else if (d != depth) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool frameNeedsDepth(const FrameRecording& frame) {
  bool cleared = false;  // the whole depth buffer, before any tested draw
  float nearestClear = 1.0f;
  bool found = false;
  float depth = 0.0f;
  for (const FrameRecording::Step& step : frame.steps()) {
    if (!step.isDraw) {
      const FrameRecording::Clear& clear = frame.clears()[step.index];
      if ((clear.flags & D3DCLEAR_ZBUFFER) == 0) continue;
      const float z = std::clamp(clear.z, 0.0f, 1.0f);
      if (!cleared && clear.rectCount == 0) {
        cleared = true;
        nearestClear = z;
      }
      nearestClear = std::min(nearestClear, z);
      continue;
    }
    const FrameRecording::Draw& draw = frame.draws()[step.index];
    const DeviceState& state = frame.states()[draw.state];
    if (!state.r(D3DRS_ZENABLE)) continue;
    if (!cleared) return true;
    const DWORD func = state.r(D3DRS_ZFUNC);
    if (func != D3DCMP_LESSEQUAL && func != D3DCMP_ALWAYS) return true;
    const D3DMATRIX wvp = multiply(multiply(state.world, state.view), state.projection);
    if (!oneDepth(frame, draw, wvp, depth, found)) return true;
  }
  // Clipping keeps what lies outside 0..1 out, with or without the test.
  return found && depth > nearestClear;
}

}  // namespace platform
