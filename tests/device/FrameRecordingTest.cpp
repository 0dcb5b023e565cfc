// Two recordings of a frame are the same only if every step would draw the
// same pixels: each thing a frame can vary in, changed alone, tells them apart.
#include "platform/device/FrameRecording.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

namespace {

// The defaults make a quad of four vertices, each byte 7, drawn as two triangles over a full
// clear. A test changes one field of a fresh copy and leaves the rest equal, so a difference
// between two recordings can only come from that field.
struct Frame {
  DeviceState state;
  std::vector<std::uint8_t> vertices = std::vector<std::uint8_t>(4 * KESTRUNE_VERTEX_SIZE, 7);
  std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};
  D3DCOLOR clearColour = 0xFF000000;
  std::vector<D3DRECT> clearRects;
  bool secondDraw = false;

  FrameRecording record() const {
    FrameRecording r;
    // With no rectangles the count is 0 and the pointer null, which stands for a clear of the
    // whole target.
    r.addClear(static_cast<DWORD>(clearRects.size()), clearRects.empty() ? nullptr : clearRects.data(), D3DCLEAR_TARGET,
               clearColour, 1.0f);
    DrawSource source;
    source.vertices = vertices.data();
    source.vertexCount = 4;
    source.rawIndices = reinterpret_cast<const std::uint8_t*>(indices.data());
    source.indexCount = static_cast<UINT>(indices.size());
    source.indexSize = 2;
    // The state goes in ahead of the draw it applies to.
    r.addState(state);
    r.addDraw(source, true, D3DPT_TRIANGLELIST, 0);
    // Repeats the same source with no new state, so only the number of draws differs.
    if (secondDraw) r.addDraw(source, true, D3DPT_TRIANGLELIST, 0);
    return r;
  }
};

TEST(FrameRecording, EqualFramesAreTheSameAndEachChangeTellsThemApart) {
  const Frame base;
  EXPECT_TRUE(base.record().sameAs(base.record()));

  Texture* const someTexture = reinterpret_cast<Texture*>(std::uintptr_t{0x1000});
  const struct {
    const char* what;
    std::function<void(Frame&)> change;
  } changes[] = {
      {"a vertex byte", [](Frame& f) { f.vertices[5] = 8; }},
      {"an index", [](Frame& f) { f.indices[4] = 1; }},
      {"a render state", [](Frame& f) { f.state.render[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA; }},
      {"a stage state", [](Frame& f) { f.state.stage[D3DTSS_MAGFILTER] = D3DTEXF_LINEAR; }},
      {"the texture", [&](Frame& f) { f.state.texture = someTexture; }},
      {"the world transform", [](Frame& f) { f.state.world.m[3][0] = 1.0f; }},
      {"the clear colour", [](Frame& f) { f.clearColour = 0xFF000001; }},
      {"a clear rectangle",
       [](Frame& f) {
         f.clearRects = {D3DRECT{0, 0, 4, 4}};
       }},
      {"one draw more", [](Frame& f) { f.secondDraw = true; }},
  };
  // Each change starts from a new Frame, so changes never add up.
  for (const auto& c : changes) {
    Frame changed;
    c.change(changed);
    EXPECT_FALSE(changed.record().sameAs(base.record())) << c.what;
    // Asked both ways round because one recording can be a prefix of the other: with one draw
    // more, a comparison that walked only the shorter list would find no difference.
    EXPECT_FALSE(base.record().sameAs(changed.record())) << c.what;
  }

  // Which buffers held the bytes does not matter, only the bytes.
  Frame elsewhere;
  // The address is made up and only has to differ from the null default. The vertex and index
  // vectors also live elsewhere than those of base, so equality here has to come from their
  // contents.
  elsewhere.state.stream = reinterpret_cast<VertexBuffer*>(std::uintptr_t{0x2000});
  EXPECT_TRUE(elsewhere.record().sameAs(base.record()));
}

TEST(FrameRecording, ResetKeepsNothingOfTheLastFrame) {
  const Frame base;
  FrameRecording r = base.record();
  r.reset();
  EXPECT_TRUE(r.empty());
  EXPECT_FALSE(r.sameAs(base.record()));
  EXPECT_TRUE(r.sameAs(FrameRecording{}));
}

}  // namespace
