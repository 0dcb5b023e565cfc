// Whether a frame's depth test can change a pixel: the 2-D frame the game
// draws (a full clear, everything at one depth, "less or equal") cannot;
// each thing that lets the test decide, changed alone, makes it needed.
#include "platform/device/FrameDepth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace platform;

namespace {

struct Frame {
  DeviceState state;
  std::vector<float> depths{0.5f, 0.5f, 0.5f, 0.5f};
  std::vector<float> secondDepths;  // a second draw, if any
  bool clearFirst = true;
  std::vector<D3DRECT> firstClearRects;  // empty: the whole buffer
  float clearZ = 1.0f;
  float laterClearZ = -1.0f;  // a depth clear of a bar between the draws, if >= 0

  Frame() {
    state.restoreDefaults();
    state.projection = matrixOrthoOffCenterLH(0, 736, 584, 0, 0, 1);
  }

  static std::vector<std::uint8_t> vertices(const std::vector<float>& depths) {
    std::vector<std::uint8_t> out(depths.size() * KESTRUNE_VERTEX_SIZE, 0);
    for (std::size_t i = 0; i < depths.size(); ++i) {
      const float xy[2] = {static_cast<float>(i * 10), static_cast<float>(i * 7)};
      std::memcpy(out.data() + i * KESTRUNE_VERTEX_SIZE, xy, sizeof xy);
      std::memcpy(out.data() + i * KESTRUNE_VERTEX_SIZE + 8, &depths[i], sizeof(float));
    }
    return out;
  }

  FrameRecording record() const {
    FrameRecording r;
    if (clearFirst)
      r.addClear(static_cast<DWORD>(firstClearRects.size()), firstClearRects.empty() ? nullptr : firstClearRects.data(),
                 D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, clearZ);
    r.addState(state);
    draw(r, depths);
    if (laterClearZ >= 0) {
      const D3DRECT bar{0, 0, 10, 584};
      r.addClear(1, &bar, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, laterClearZ);
    }
    if (!secondDepths.empty()) draw(r, secondDepths);
    return r;
  }

  static void draw(FrameRecording& r, const std::vector<float>& depths) {
    const std::vector<std::uint8_t> bytes = vertices(depths);
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    DrawSource source;
    source.vertices = bytes.data();
    source.vertexCount = static_cast<UINT>(depths.size());
    source.rawIndices = reinterpret_cast<const std::uint8_t*>(indices);
    source.indexCount = 6;
    source.indexSize = 2;
    r.addDraw(source, true, D3DPT_TRIANGLELIST, 0);
  }
};

TEST(FrameDepth, TheGamesFrameNeedsNoDepthAndEachWayOutOfItDoes) {
  EXPECT_FALSE(frameNeedsDepth(Frame().record()));
  {
    Frame f;  // a bar cleared to the far plane between two draws at the same depth
    f.laterClearZ = 1.0f;
    f.secondDepths = {0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_FALSE(frameNeedsDepth(f.record()));
  }
  {
    Frame f;  // no depth test at all: nothing to decide whatever the depths
    f.state.render[D3DRS_ZENABLE] = 0;
    f.clearFirst = false;
    f.depths = {0.1f, 0.9f, 0.3f, 0.2f};
    EXPECT_FALSE(frameNeedsDepth(f.record()));
  }

  const std::vector<std::pair<const char*, std::function<void(Frame&)>>> needing = {
      {"two depths in one draw", [](Frame& f) { f.depths[2] = 0.25f; }},
      {"another depth in a second draw",
       [](Frame& f) {
         f.secondDepths = {0.4f, 0.4f, 0.4f, 0.4f};
       }},
      {"no clear before the draw (the last frame's depths count)", [](Frame& f) { f.clearFirst = false; }},
      {"only part of the depth buffer cleared",
       [](Frame& f) {
         f.firstClearRects = {{0, 0, 100, 100}};
       }},
      {"cleared nearer than the draws", [](Frame& f) { f.clearZ = 0.25f; }},
      {"a bar cleared nearer before the next draw",
       [](Frame& f) {
         f.laterClearZ = 0.25f;
         f.secondDepths = {0.5f, 0.5f, 0.5f, 0.5f};
       }},
      {"a test that fails at equal depths", [](Frame& f) { f.state.render[D3DRS_ZFUNC] = D3DCMP_LESS; }},
      {"a test that fails at the far plane", [](Frame& f) { f.state.render[D3DRS_ZFUNC] = D3DCMP_GREATER; }},
      {"depth varying across the picture", [](Frame& f) { f.state.projection.m[0][2] = 0.001f; }},
      {"a perspective transform", [](Frame& f) { f.state.projection.m[2][3] = 1.0f; }},
  };
  for (const auto& [what, change] : needing) {
    Frame f;
    change(f);
    EXPECT_TRUE(frameNeedsDepth(f.record())) << what;
  }
}

}  // namespace
