#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GameplayFixture.h"
#include "gameplay/EelMesh.h"
#include "gameplay/EelMeshBuffers.h"
#include "kestrune/platform/RecordingDevice.h"
#include "common/KestruneException.h"

using namespace brinzel;
using namespace brinzel::test;
using platform::RecordingDevice;

namespace {

struct Mesh : ::testing::Test, GameplayFixture {
  RecordingDevice device;
  EelMeshBuffers::Textures textures{};
  std::vector<std::unique_ptr<platform::Texture>> owned;

  Mesh() {
    for (auto& t : textures) {
      std::unique_ptr<platform::Texture> tex;
      device.createTexture(64, 64, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, tex);
      t = tex.get();
      owned.push_back(std::move(tex));
    }
  }
  // An eel crawling right along row 0, at least `steps` cells in.
  Eel* crawling(int count, int steps) {
    Eel* e = add(5, 0, EelDirection::Right, count);
    for (int i = 0; i < steps; ++i) tick();
    return e;
  }
  int textureId(EelTexture t) { return device.resourceId(textures[static_cast<std::size_t>(t)]); }
  // Every part stacked in the first texture, each in rows of its own.
  EelMeshBuffers::Stack stack() {
    EelMeshBuffers::Stack s;
    s.texture = textures[0];
    for (std::size_t at = 0; at < s.holds.size(); ++at) {
      s.holds[at] = true;
      s.offset[at] = 0.1f * static_cast<float>(at);
      s.scale[at] = 0.05f;
    }
    return s;
  }
};

bool sameVertices(const platform::DrawnVertex* a, const platform::DrawnVertex* b, std::size_t n) {
  return std::memcmp(a, b, n * sizeof(platform::DrawnVertex)) == 0;
}

}  // namespace

TEST_F(Mesh, VertexCountsAndStripsForOneTwoAndThreeSegments) {
  struct Case {
    int segments;
    std::size_t vertices;
    std::vector<EelDraw> colour, overlay;
  };
  // Each draw is a part, its first vertex and its number of triangles. A strip of n triangles uses
  // n + 2 vertices, so for three segments the head takes 0 to 17, the middle 16 to 39 and the tail
  // 38 to 53. Neighbours share two vertices, which leaves no gap between them.
  const std::vector<Case> cases{
      {1, 36, {{EelTexture::HeadTail, 0, 16}}, {{EelTexture::HeadOverlay, 0, 16}}},
      {2,
       54,
       {{EelTexture::Head, 0, 16}, {EelTexture::Tail, 16, 16}},
       {{EelTexture::HeadOverlay, 0, 16}, {EelTexture::TailOverlay, 16, 16}}},
      {3,
       72,
       {{EelTexture::Middle, 16, 22}, {EelTexture::Tail, 38, 14}, {EelTexture::Head, 0, 16}},
       {{EelTexture::MiddleOverlay, 16, 22}, {EelTexture::TailOverlay, 38, 14}, {EelTexture::HeadOverlay, 0, 16}}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh field, so that eels from the cases before it cannot get in the way.
    GameplayFixture f;
    Eel* e = f.add(5, 0, EelDirection::Right, c.segments);
    for (int i = 0; i < 6; ++i) f.tick();
    EelMesh mesh;
    mesh.build(*e, f.eels.ticks(), 0.25f);
    // There are 18 vertices for each segment and 18 more for the closing pass: 36, 54 and 72.
    EXPECT_EQ(mesh.colourVertices().size(), c.vertices) << c.segments;
    EXPECT_EQ(mesh.colourDraws(), c.colour) << c.segments;
    EXPECT_EQ(mesh.overlayDraws(), c.overlay) << c.segments;
    // Only the first cell of each segment is coloured; the closing pass is invisible.
    for (std::size_t i = 0; i < mesh.colourVertices().size(); ++i) {
      const bool visible = i < static_cast<std::size_t>(18 * c.segments);
      EXPECT_EQ(mesh.colourVertices()[i].diffuse != 0, visible) << i;
      EXPECT_EQ(mesh.overlayVertices()[i].diffuse, visible ? 0xFFFFFFFFu : 0u);
      EXPECT_FLOAT_EQ(mesh.colourVertices()[i].z, 0.5f);
      EXPECT_EQ(mesh.colourVertices()[i].x, mesh.overlayVertices()[i].x);
    }
  }
}

TEST_F(Mesh, TheRibbonIsAboutFortyTwoPixelsWideAcrossItsPath) {
  Eel* e = crawling(3, 10);
  EelMesh mesh;
  e->segments()[1]->killMark = true;  // the pause draws every segment on its cells
  tick();
  mesh.build(*e, eels.ticks(), 0.0f);
  const EelVertex& a = mesh.colourVertices()[0];
  const EelVertex& b = mesh.colourVertices()[1];
  // The edges lie 15 pixels away in both x and y, one on each side of the path, so the width is 30
  // times the root of 2, about 42.4.
  EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 2 * 15 * std::sqrt(2.0), 0.01);
  EXPECT_NEAR((a.x + b.x) / 2, e->controlPoints()[0].x + 0.5, 0.6);  // centred on the head's cell
  EXPECT_NEAR((a.y + b.y) / 2, e->controlPoints()[0].y + 0.5, 0.6);
  EXPECT_FLOAT_EQ(a.v, 0.0f);
  EXPECT_FLOAT_EQ(b.v, 1.0f);
  // The head's picture ends at vertex 16, the same vertex at which the next part's strip starts.
  EXPECT_FLOAT_EQ(mesh.colourVertices()[16].u, 1.0f);
}

TEST_F(Mesh, MovingSegmentsAreDrawnBehindTheirCellsByTheStepStillToGo) {
  // A step is 32 pixels long and half a tick of it is still to go: with an interval of 1 that is
  // 16 pixels, with 13 it is 32 * 0.5 / 13, about 1.23.
  for (auto [interval, behind] : {std::pair{1, 16.0}, {13, 32.0 / 26.0}}) {
    GameplayFixture f;
    f.eels.baseInterval = interval;
    Eel* e = f.add(5, 0, EelDirection::Right, 3);
    // The head is let run to column 9 so that it is well into a straight crawl when measured; the
    // limit ends the loop if it never gets there.
    for (int i = 0; i < 200 && e->segments()[0]->col < 9; ++i) f.tick();
    ASSERT_EQ(e->stepInterval(), interval);
    // Drawn half-way through the tick before the stepping one.
    EelMesh mesh;
    mesh.build(*e, e->nextStep() - 1, 0.5f);
    const EelVertex& a = mesh.colourVertices()[0];
    const EelVertex& b = mesh.colourVertices()[1];
    EXPECT_NEAR((a.x + b.x) / 2, e->controlPoints()[0].x + 0.5 - behind, 0.05) << interval;
  }
}

TEST_F(Mesh, RendersThroughTheDeviceInOrder) {
  Eel* e = crawling(3, 8);
  EelMeshBuffers buffers(device);
  const auto creates = device.callsNamed("createVertexBuffer");
  ASSERT_EQ(creates.size(), 2u);
  // At 24 bytes a vertex, 49152 bytes hold 2048 vertices.
  EXPECT_EQ(creates[0].args[0], "49152");
  // Forgets the calls that created the buffers, so the list below holds only what render() does.
  device.clearRecord();
  buffers.render(*e, eels.ticks(), 0.5f, textures);
  // render() also notes the vertex count on the eel: 18 * (3 + 1).
  EXPECT_EQ(e->vertexCount, 72);
  std::vector<std::string> names = device.callNames();
  // Both buffers are filled before anything is drawn and the states are set once. Then each layer
  // sets its stream and draws its three strips. The colour layer has to come first, as the overlay
  // is laid over it.
  const std::vector<std::string> expected{"lock",
                                          "lock",
                                          "unlock",
                                          "unlock",
                                          "setRenderState",
                                          "setTextureStageState",
                                          "setTextureStageState",
                                          "setRenderState",
                                          "setRenderState",
                                          "setTextureStageState",
                                          "setVertexShader",
                                          "setStreamSource",
                                          "setTexture",
                                          "drawPrimitive",
                                          "setTexture",
                                          "drawPrimitive",
                                          "setTexture",
                                          "drawPrimitive",
                                          "setStreamSource",
                                          "setTexture",
                                          "drawPrimitive",
                                          "setTexture",
                                          "drawPrimitive",
                                          "setTexture",
                                          "drawPrimitive"};
  EXPECT_EQ(names, expected);
  ASSERT_EQ(device.draws().size(), 6u);
  EXPECT_EQ(device.draws()[0].type, platform::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(device.draws()[0].primitiveCount, 22u);
  EXPECT_EQ(device.draws()[0].textureId, textureId(EelTexture::Middle));
  EXPECT_EQ(device.draws()[1].textureId, textureId(EelTexture::Tail));
  EXPECT_EQ(device.draws()[2].textureId, textureId(EelTexture::Head));
  EXPECT_EQ(device.draws()[5].textureId, textureId(EelTexture::HeadOverlay));
  // The buffers hold the built mesh, zeroed beyond it.
  const auto bytes = device.contents(buffers.colourBuffer());
  ASSERT_EQ(bytes.size(), 49152u);
  EelVertex first;
  std::memcpy(&first, bytes.data(), sizeof first);
  EXPECT_EQ(first.diffuse, e->segments()[0]->colour);
  // Looks at a byte just past the 72 vertices in use, where nothing of the mesh may be left.
  EXPECT_EQ(bytes[72 * 24 + 5], 0);

  // One and two segments through the device: two strips, then four.
  for (auto [count, strips] : {std::pair{1, 2u}, {2, 4u}}) {
    GameplayFixture f;
    Eel* small = f.add(5, 0, EelDirection::Right, count);
    for (int i = 0; i < 4; ++i) f.tick();
    device.clearRecord();
    buffers.render(*small, f.eels.ticks(), 0.0f, textures);
    ASSERT_EQ(device.draws().size(), strips) << count;
    for (const auto& d : device.draws()) EXPECT_EQ(d.primitiveCount, 16u);
    EXPECT_EQ(device.draws()[0].textureId, textureId(count == 1 ? EelTexture::HeadTail : EelTexture::Head));
    // With two segments the tail is drawn last; with one, head and tail share a single strip in
    // each layer.
    EXPECT_EQ(device.draws().back().textureId,
              textureId(count == 1 ? EelTexture::HeadOverlay : EelTexture::TailOverlay));
    EXPECT_EQ(small->vertexCount, 18 * (count + 1));
  }

  // An eel without segments draws nothing.
  device.clearRecord();
  Eel empty(&eels, std::vector<std::unique_ptr<EelSegment>>{}, std::deque<PathCell>{}, 1);
  buffers.render(empty, 0, 0.0f, textures);
  // Not even a lock may be recorded: an eel with no segments is turned away before the device is
  // touched.
  EXPECT_TRUE(device.calls().empty());
}

TEST_F(Mesh, DeviceFailuresNameTheirStep) {
  Eel* e = crawling(2, 4);
  struct Case {
    const char* call;
    int nth;
    const char* text;
  };
  for (const Case& c : {Case{"lock", 1, "Eel (line 1031) : lock vertex buffer 1 failed"},
                        Case{"lock", 2, "Eel (line 1042) : lock vertex buffer 2 failed"},
                        Case{"unlock", 1, "Eel (line 1146) : lock vertex buffer failed"},
                        Case{"unlock", 2, "Eel (line 1151) : lock vertex buffer failed"}}) {
    // The buffers are made before the failure is set, and anew for each case, so a lock left open
    // by one failure cannot disturb the next.
    EelMeshBuffers buffers(device);
    device.failNth(c.call, c.nth, platform::D3DERR_INVALIDCALL);
    try {
      buffers.render(*e, eels.ticks(), 0.0f, textures);
      // Reached only if render() did not throw.
      ADD_FAILURE() << c.text;
    } catch (const kestrune::KestruneException& x) {
      // rfind() with start 0 can match only at the beginning, so this asks that the message starts
      // with the text; what follows it is free.
      EXPECT_EQ(x.message().rfind(c.text, 0), 0u) << x.message();
      EXPECT_EQ(x.value(), platform::D3DERR_INVALIDCALL);
    }
    device.clearFailures();
  }
  for (int nth : {1, 2}) {
    device.failNth("createVertexBuffer", nth, platform::E_OUTOFMEMORY);
    try {
      // Here the constructor itself has to throw, once for each of the two buffers it creates.
      EelMeshBuffers buffers(device);
      ADD_FAILURE();
    } catch (const kestrune::KestruneException& x) {
      EXPECT_EQ(x.message().rfind(
                    std::string("EelManager (line ") + (nth == 1 ? "43" : "51") + ") : create vertex buffer failed", 0),
                0u)
          << x.message();
    }
    device.clearFailures();
  }
}

// With the parts stacked in one texture, an eel is one triangle list: the
// colour strips' triangles in the strips' order, then the overlay's, every
// other one turned back as the strip turns it, v moved into the part's rows.
TEST_F(Mesh, StackedPartsMakeOneTriangleListPerEel) {
  Eel* e = crawling(3, 8);
  EelMeshBuffers buffers(device);
  EelMeshBuffers::Stack stack = this->stack();
  device.clearRecord();
  buffers.render(*e, eels.ticks(), 0.5f, textures, &stack);
  EXPECT_EQ(e->vertexCount, 72);
  EXPECT_TRUE(device.draws().empty());  // held back for the eels after it
  buffers.flush();
  ASSERT_EQ(device.draws().size(), 1u);
  const auto& list = device.draws()[0];
  EXPECT_EQ(list.type, platform::D3DPT_TRIANGLELIST);
  const unsigned layer = 22u + 14u + 16u;  // middle, tail, head
  EXPECT_EQ(list.primitiveCount, 2u * layer);
  EXPECT_EQ(list.textureId, device.resourceId(textures[0]));
  const EelMesh& mesh = buffers.lastMesh();
  ASSERT_EQ(list.vertices.size(), 3u * 2u * layer);
  // The middle strips' first two triangles: (16, 17, 18), then (18, 17, 19),
  // in the colour layer and again in the overlay after it.
  const int expected[6] = {16, 17, 18, 18, 17, 19};
  const std::pair<const std::vector<EelVertex>*, EelTexture> layers[2] = {
      {&mesh.colourVertices(), EelTexture::Middle}, {&mesh.overlayVertices(), EelTexture::MiddleOverlay}};
  for (std::size_t l = 0; l < 2; ++l) {
    const auto& [strip, part] = layers[l];
    for (int k = 0; k < 6; ++k) {
      const auto at = static_cast<std::size_t>(k) + l * 3u * layer;
      const EelVertex& want = (*strip)[static_cast<std::size_t>(expected[k])];
      EXPECT_FLOAT_EQ(list.vertices[at].x, want.x) << l << " " << k;
      EXPECT_FLOAT_EQ(list.vertices[at].u, want.u) << l << " " << k;
      EXPECT_FLOAT_EQ(list.vertices[at].v, 0.1f * static_cast<float>(part) + want.v * 0.05f) << l << " " << k;
      EXPECT_EQ(list.vertices[at].diffuse, want.diffuse) << l << " " << k;
    }
  }
  // Each layer's head comes last in it, on top, from vertex 0.
  EXPECT_FLOAT_EQ(list.vertices[3u * 36u].x, mesh.colourVertices()[0].x);
  EXPECT_FLOAT_EQ(list.vertices[3u * (layer + 36u)].x, mesh.overlayVertices()[0].x);

  // A stack missing a part the eel needs: a call per part and layer.
  stack.holds[static_cast<std::size_t>(EelTexture::TailOverlay)] = false;
  device.clearRecord();
  buffers.render(*e, eels.ticks(), 0.5f, textures, &stack);
  EXPECT_EQ(device.draws().size(), 3u + 3u);
}

// Stacked eels wait for flush() and go in one list, each eel's triangles
// after those of the eel before it, with the eels' states; an eel drawn per
// part between them first draws what was gathered. The list grows to hold
// any number of eels.
TEST_F(Mesh, StackedEelsShareOneListInTheirOrder) {
  Eel* a = add(5, 0, EelDirection::Right, 3);
  Eel* b = add(5, 4, EelDirection::Right, 2);
  Eel* c = add(5, 8, EelDirection::Right, 1);
  for (int i = 0; i < 8; ++i) tick();
  EelMeshBuffers buffers(device);
  const EelMeshBuffers::Stack stack = this->stack();
  auto alone = [&](Eel* e) {
    device.clearRecord();
    buffers.render(*e, eels.ticks(), 0.5f, textures, &stack);
    buffers.flush();
    EXPECT_EQ(device.draws().size(), 1u);
    return device.draws().empty() ? std::vector<platform::DrawnVertex>{} : device.draws()[0].vertices;
  };
  const std::vector<platform::DrawnVertex> each[3] = {alone(a), alone(b), alone(c)};
  std::vector<platform::DrawnVertex> all;
  for (const auto& v : each) all.insert(all.end(), v.begin(), v.end());

  device.clearRecord();
  for (Eel* e : {a, b, c}) buffers.render(*e, eels.ticks(), 0.5f, textures, &stack);
  EXPECT_TRUE(device.draws().empty());
  // The states are set for the one call, whatever was set in between.
  device.setRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
  device.setRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_ONE);
  device.setTextureStageState(0, platform::D3DTSS_MAGFILTER, platform::D3DTEXF_POINT);
  device.setTextureStageState(0, platform::D3DTSS_ADDRESSU, platform::D3DTADDRESS_CLAMP);
  buffers.flush();
  buffers.flush();  // nothing left to draw
  ASSERT_EQ(device.draws().size(), 1u);
  const platform::DrawRecord& list = device.draws()[0];
  EXPECT_EQ(list.type, platform::D3DPT_TRIANGLELIST);
  EXPECT_EQ(list.textureId, device.resourceId(stack.texture));
  EXPECT_EQ(list.primitiveCount, all.size() / 3);
  ASSERT_EQ(list.vertices.size(), all.size());
  EXPECT_TRUE(sameVertices(list.vertices.data(), all.data(), all.size()));
  EXPECT_TRUE(list.alphaBlend);
  EXPECT_EQ(list.destBlend, platform::D3DBLEND_INVSRCALPHA);
  EXPECT_EQ(list.magFilter, platform::D3DTEXF_LINEAR);
  EXPECT_EQ(device.stageState(platform::D3DTSS_ADDRESSU), platform::D3DTADDRESS_WRAP);

  // b per part between a and c: a's triangles, b's four strips, c's triangles.
  device.clearRecord();
  buffers.render(*a, eels.ticks(), 0.5f, textures, &stack);
  buffers.render(*b, eels.ticks(), 0.5f, textures);
  buffers.render(*c, eels.ticks(), 0.5f, textures, &stack);
  EXPECT_EQ(device.draws().size(), 1u + 4u);
  buffers.flush();
  ASSERT_EQ(device.draws().size(), 1u + 4u + 1u);
  const auto& draws = device.draws();
  ASSERT_EQ(draws[0].vertices.size(), each[0].size());
  EXPECT_TRUE(sameVertices(draws[0].vertices.data(), each[0].data(), each[0].size()));
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(draws[i].type, platform::D3DPT_TRIANGLESTRIP) << i;
  EXPECT_EQ(draws[1].textureId, textureId(EelTexture::Head));
  ASSERT_EQ(draws[5].vertices.size(), each[2].size());
  EXPECT_TRUE(sameVertices(draws[5].vertices.data(), each[2].data(), each[2].size()));

  // More eels than the list was first made for: one call still, all of them.
  const std::size_t room = 6u * EelMeshBuffers::vertexCapacity;
  const std::size_t copies = room / each[0].size() + 2;
  device.clearRecord();
  for (std::size_t i = 0; i < copies; ++i) buffers.render(*a, eels.ticks(), 0.5f, textures, &stack);
  buffers.flush();
  ASSERT_EQ(device.draws().size(), 1u);
  const auto& grown = device.draws()[0].vertices;
  ASSERT_EQ(grown.size(), copies * each[0].size());
  for (std::size_t i = 0; i < copies; ++i)
    EXPECT_TRUE(sameVertices(&grown[i * each[0].size()], each[0].data(), each[0].size())) << i;
  const auto creates = device.callsNamed("createVertexBuffer");
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_GE(std::stoul(creates[0].args[0]), grown.size() * sizeof(EelVertex));
}

// In pattern mode each segment's overlay triangles come from the overlay of
// its colour's pattern: the same one list and call, the same triangles and
// colours, only v moved to other rows of the stack. A colour outside the
// palette, or a pattern the stack lacks, keeps the plain overlay.
TEST_F(Mesh, PatternsMoveEachSegmentsOverlayToItsColoursRows) {
  Eel* e = crawling(3, 8);
  colour(e, {Eel::palette[1], Eel::palette[3], 0xFF123456u});
  EelMeshBuffers buffers(device);
  EelMeshBuffers::Stack stack = this->stack();
  stack.holds[EelMeshBuffers::patternedPart(EelTexture::TailOverlay, 3)] = false;  // not in this pack
  auto list = [&](bool patterned) {
    stack.patterned = patterned;
    device.clearRecord();
    buffers.render(*e, eels.ticks(), 0.5f, textures, &stack);
    buffers.flush();
    EXPECT_EQ(device.draws().size(), 1u);
    return device.draws().empty() ? std::vector<platform::DrawnVertex>{} : device.draws()[0].vertices;
  };
  const auto plain = list(false);
  const auto marked = list(true);
  ASSERT_EQ(marked.size(), plain.size());
  const unsigned layer = 22u + 14u + 16u;
  const EelMesh& mesh = buffers.lastMesh();
  auto rowsOf = [&](std::size_t part, float v) { return 0.1f * static_cast<float>(part) + v * 0.05f; };
  for (std::size_t i = 0; i < marked.size(); ++i) {
    EXPECT_FLOAT_EQ(marked[i].x, plain[i].x) << i;
    EXPECT_EQ(marked[i].diffuse, plain[i].diffuse) << i;
    if (i < 3u * layer) {
      EXPECT_FLOAT_EQ(marked[i].v, plain[i].v) << "colour layer " << i;
    }
  }
  // The overlay's head strip (the layer's last 16 triangles): segment 0, yellow.
  const std::size_t head = 3u * (layer + 36u);
  const float headV = mesh.overlayVertices()[0].v;
  EXPECT_FLOAT_EQ(marked[head].v, rowsOf(EelMeshBuffers::patternedPart(EelTexture::HeadOverlay, 1), headV));
  // The middle strip's third triangle, (18, 19, 20): segment 1, green. (Its
  // first two join the head's last samples to it and go with the head.)
  const std::size_t middle = 3u * layer + 6u;
  EXPECT_FLOAT_EQ(marked[middle].v,
                  rowsOf(EelMeshBuffers::patternedPart(EelTexture::MiddleOverlay, 3), mesh.overlayVertices()[18].v));
  EXPECT_FLOAT_EQ(marked[3u * layer].v,
                  rowsOf(EelMeshBuffers::patternedPart(EelTexture::MiddleOverlay, 1), mesh.overlayVertices()[16].v));
  // The tail strip: segment 2, a colour of no pattern.
  const std::size_t tail = 3u * (layer + 22u);
  EXPECT_FLOAT_EQ(marked[tail].v, plain[tail].v);
  // Green in the tail, whose pattern the stack lacks: plain there too.
  colour(e, {Eel::palette[1], Eel::palette[3], Eel::palette[3]});
  const auto lacking = list(true);
  EXPECT_FLOAT_EQ(lacking[tail].v, plain[tail].v);
  EXPECT_FLOAT_EQ(lacking[middle].v, marked[middle].v);
}
