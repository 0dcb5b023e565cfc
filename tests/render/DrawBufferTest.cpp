/*
 * Feeds quads to a batching buffer on top of a device that records its calls, then checks how many
 * draw calls come out, which triangles each holds and which render state it ran under. The buffer
 * draws a pending batch by itself when it is full or when the next quad needs another texture or
 * state. An explicit flush draws what is left, so the tests call it before reading the last batch.
 * Clearing the record after setup keeps setup calls out of the counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderFixture.h"
#include "support/RecordingDevice.h"
#include "render/DrawBuffer.h"
#include "common/KestruneException.h"

using namespace kestrune;
using namespace platform;

namespace {

class DrawBufferTest : public ::testing::Test {
protected:
  std::unique_ptr<Texture> makeTexture() {
    std::unique_ptr<Texture> t;
    device.createTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t);
    return t;
  }
  Quad quad(Texture* t, float x = 0.0f) {
    Quad q;
    q.texture = t;
    // Vertex i sits at (x + i, i), so a recorded x tells both quad and corner: with x = 10 the
    // corners read 10, 11, 12 and 13.
    for (int i = 0; i < 4; ++i) {
      q.vertices[i].x = x + static_cast<float>(i);
      q.vertices[i].y = static_cast<float>(i);
    }
    return q;
  }
  void SetUp() override {
    rendertest::applyDefaults(device);
    device.clearRecord();
  }
  RecordingDevice device;
};

TEST_F(DrawBufferTest, EmptyFlushTouchesNothing) {
  DrawBuffer buffer(device);
  // Constructing the buffer already creates and locks device buffers, so the record is cleared
  // again before checking that flush makes no call.
  device.clearRecord();
  buffer.flush();
  EXPECT_TRUE(device.calls().empty());
  EXPECT_EQ(buffer.flushCount(), 0);
  EXPECT_EQ(buffer.quadCount(), 0);
}

TEST_F(DrawBufferTest, The257thQuadStartsASecondDrawCall) {
  auto texture = makeTexture();
  DrawBuffer buffer(device);
  device.clearRecord();
  // The capacity counts vertices, four to a quad, so a quarter of it is the number of quads in a
  // full batch.
  constexpr int full = DrawBuffer::kCapacity / 4;
  // The loop runs to full inclusive, one quad too many. Adding that quad draws the full batch
  // before any explicit flush.
  for (int i = 0; i <= full; ++i) buffer.addQuad(quad(texture.get(), static_cast<float>(i)));
  ASSERT_EQ(device.draws().size(), 1u);
  EXPECT_EQ(device.draws()[0].primitiveCount, 2u * full);
  buffer.flush();
  ASSERT_EQ(device.draws().size(), 2u);
  EXPECT_EQ(device.draws()[1].primitiveCount, 2u);
  EXPECT_EQ(buffer.flushCount(), 2);
  EXPECT_EQ(buffer.quadCount(), full + 1);
  EXPECT_EQ(buffer.triangleCount(), 2 * (full + 1));
  EXPECT_EQ(buffer.vertexCount(), 4 * (full + 1));
  // No state was sent: the initial cache equals the device defaults.
  EXPECT_EQ(device.countOf("setRenderState"), 0);
  // Index pattern: (tl, br, bl) and (tl, tr, br); the last quad is the one past a full buffer.
  const DrawRecord& last = device.draws()[1];
  ASSERT_EQ(last.vertices.size(), 6u);
  // The last quad starts at x = full, so the offsets 0, 2, 3 and 1 checked here name the corners
  // tl, br, bl and tr.
  EXPECT_FLOAT_EQ(last.vertices[0].x, static_cast<float>(full));
  EXPECT_FLOAT_EQ(last.vertices[1].x, full + 2.0f);
  EXPECT_FLOAT_EQ(last.vertices[2].x, full + 3.0f);
  EXPECT_FLOAT_EQ(last.vertices[4].x, full + 1.0f);
  buffer.resetStatistics();
  EXPECT_EQ(buffer.flushCount() + buffer.quadCount() + buffer.triangleCount() + buffer.vertexCount(), 0);
}

TEST_F(DrawBufferTest, AlternatingTexturesDrawOneCallPerQuad) {
  auto a = makeTexture();
  auto b = makeTexture();
  DrawBuffer buffer(device);
  // Only the texture differs between neighbours, so each change draws one quad and the final flush
  // draws the sixth.
  for (int i = 0; i < 6; ++i) buffer.addQuad(quad(i % 2 ? b.get() : a.get()));
  buffer.flush();
  ASSERT_EQ(device.draws().size(), 6u);
  EXPECT_EQ(device.draws()[0].texture, a.get());
  EXPECT_EQ(device.draws()[1].texture, b.get());
}

TEST_F(DrawBufferTest, StateChangesEndTheBatchAndApplyToTheNextOne) {
  auto t = makeTexture();
  DrawBuffer buffer(device);
  Quad blended = quad(t.get());
  Quad opaque = blended;
  opaque.alpha = 0;
  Quad additive = blended;
  additive.blend = 1;
  Quad point = blended;
  point.linear = 0;

  // Seven quads make six batches, because only the first two share all their state.
  buffer.addQuad(blended);
  buffer.addQuad(blended);
  buffer.addQuad(opaque);
  buffer.addQuad(blended);
  buffer.addQuad(additive);
  buffer.addQuad(blended);
  buffer.addQuad(point);
  buffer.flush();

  const auto& d = device.draws();
  ASSERT_EQ(d.size(), 6u);
  EXPECT_TRUE(d[0].alphaBlend);
  EXPECT_EQ(d[0].primitiveCount, 4u);
  EXPECT_FALSE(d[1].alphaBlend);
  EXPECT_TRUE(d[2].alphaBlend);
  EXPECT_EQ(d[3].destBlend, static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(d[3].srcBlend, static_cast<DWORD>(D3DBLEND_SRCALPHA));
  // Going back from additive must send the normal blend factor again, or the additive one would
  // leak into this batch.
  EXPECT_EQ(d[4].destBlend, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(d[4].magFilter, static_cast<DWORD>(D3DTEXF_LINEAR));
  EXPECT_EQ(d[5].magFilter, static_cast<DWORD>(D3DTEXF_POINT));
  EXPECT_EQ(d[5].minFilter, static_cast<DWORD>(D3DTEXF_POINT));
}

TEST_F(DrawBufferTest, CreationFailuresCarryTheDeviceResult) {
  struct Case {
    const char* call;
    int nth;
    const char* message;
  };
  // The two lock cases fix the order in the constructor: the index buffer is locked first, the
  // vertex buffer second.
  for (const Case& c : {Case{"createVertexBuffer", 1, "create vertex buffer failed"},
                        Case{"createIndexBuffer", 1, "create index buffer failed"},
                        Case{"lock", 1, "lock index buffer failed"}, Case{"lock", 2, "lock vertex buffer failed"}}) {
    RecordingDevice d;
    d.failNth(c.call, c.nth, E_OUTOFMEMORY);
    try {
      DrawBuffer buffer(d);
      ADD_FAILURE() << c.call;
    } catch (const KestruneException& e) {
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
      EXPECT_EQ(e.value(), E_OUTOFMEMORY);
    }
  }
}

TEST_F(DrawBufferTest, AFailedDrawDropsTheBatchAndTheBufferStaysUsable) {
  auto t = makeTexture();
  DrawBuffer buffer(device);
  buffer.addQuad(quad(t.get()));
  device.failNext("drawIndexedPrimitive", E_FAIL);
  try {
    buffer.flush();
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("draw fail"), std::string::npos);
  }
  buffer.addQuad(quad(t.get(), 10.0f));
  buffer.flush();
  // One draw of two triangles starting at x = 10 shows that the quad from the failed flush was not
  // drawn again.
  ASSERT_EQ(device.draws().size(), 1u);
  EXPECT_EQ(device.draws()[0].primitiveCount, 2u);
  EXPECT_FLOAT_EQ(device.draws()[0].vertices[0].x, 10.0f);
  // The failed flush does not count.
  EXPECT_EQ(buffer.flushCount(), 1);
}

}  // namespace
