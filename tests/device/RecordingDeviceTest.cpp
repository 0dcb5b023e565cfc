/*
 * Checks the in-memory device that other tests draw on, and the pure geometry used around it. The
 * device logs calls with their arguments and results, keeps the states set on it, and turns each
 * accepted draw into a record of the vertices it would read. The tests drive it through the
 * ordinary device calls, then look at the log, the draw records or the resource contents. They
 * also arm failures by call name and expect refused calls to change nothing. The last tests check
 * the orthographic matrix and the letterbox, both from window to picture and back, against numbers
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/RecordingDevice.h"
#include "platform/core/Letterbox.h"

using namespace platform;

namespace {

// The layout must match the vertex format and the stride of 24 bytes given with the stream: 12 for
// the position, 4 for the colour, 8 for the texture coordinates.
struct Vertex {
  float x, y, z;
  D3DCOLOR colour;
  float u, v;
};

// One quad through the same calls the sprite batcher makes.
struct QuadScene {
  // Declared first and so destroyed last: the buffers and the texture are released while their
  // device still exists.
  RecordingDevice device;
  std::unique_ptr<VertexBuffer> vb;
  std::unique_ptr<IndexBuffer> ib;
  std::unique_ptr<Texture> texture;

  // Uses EXPECT throughout because the fatal ASSERT macros cannot be used in a constructor.
  QuadScene() {
    EXPECT_EQ(device.createVertexBuffer(4 * 24, D3DUSAGE_WRITEONLY, KESTRUNE_FVF, D3DPOOL_MANAGED, vb), D3D_OK);
    EXPECT_EQ(device.createIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib), D3D_OK);
    EXPECT_EQ(device.createTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
    void* p = nullptr;
    EXPECT_EQ(ib->lock(0, 0, &p, 0), D3D_OK);
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const std::uint16_t idx[6] = {0, 2, 3, 0, 1, 2};
    std::memcpy(p, idx, sizeof idx);
    EXPECT_EQ(ib->unlock(), D3D_OK);
    EXPECT_EQ(vb->lock(0, 96, &p, 0), D3D_OK);
    // Each corner has its own colour, so a draw record shows which vertex an index fetched.
    const Vertex v[4] = {{0, 0, 0.5f, 0xFFFF0000, 0, 0},
                         {8, 0, 0.5f, 0xFF00FF00, 1, 0},
                         {8, 8, 0.5f, 0xFF0000FF, 1, 1},
                         {0, 8, 0.5f, 0x80FFFFFF, 0, 1}};
    std::memcpy(p, v, sizeof v);
    EXPECT_EQ(vb->unlock(), D3D_OK);
  }

  // Binds everything again before drawing, so it works whatever was bound before. Only the result
  // of the draw is returned. The draw may use vertices 0 to 3 and reads 6 indices, three for each
  // of 2 triangles.
  HRESULT draw() {
    device.setVertexShader(KESTRUNE_FVF);
    device.setStreamSource(0, vb.get(), 24);
    device.setIndices(ib.get(), 0);
    device.setTexture(0, texture.get());
    return device.drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
  }
};

TEST(RecordingDevice, RecordsCallsWithReadableArguments) {
  RecordingDevice device;
  device.setRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device.setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  device.clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  const D3DRECT bar{0, 0, 800, 20};
  device.clear(1, &bar, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(device.calls().size(), 4u);
  EXPECT_EQ(device.calls()[0].text(), "setRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE)");
  EXPECT_EQ(device.calls()[1].text(), "setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT)");
  // Flags are logged as a plain number: target (1) and depth (2) together give 3.
  EXPECT_EQ(device.calls()[2].text(), "clear(0, 3, 0xFF000000, 1.000000, 0)");
  EXPECT_EQ(device.calls()[3].args[1], "(0,0)-(800,20)");
  EXPECT_EQ(device.renderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
}

TEST(RecordingDevice, DrawRecordCarriesStatesTextureAndVertices) {
  QuadScene scene;
  scene.device.setRenderState(D3DRS_ALPHABLENDENABLE, 1);
  scene.device.setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  scene.device.setRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  ASSERT_EQ(scene.draw(), D3D_OK);
  ASSERT_EQ(scene.device.draws().size(), 1u);
  const DrawRecord& d = scene.device.draws()[0];
  EXPECT_EQ(d.texture, scene.texture.get());
  EXPECT_EQ(d.textureId, scene.device.resourceId(scene.texture.get()));
  EXPECT_TRUE(d.alphaBlend);
  EXPECT_EQ(d.destBlend, static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(d.indices, (std::vector<std::uint32_t>{0, 2, 3, 0, 1, 2}));
  // The record holds one vertex for each index, not the four in the buffer. Entry 1 comes from
  // index 2, the blue corner at (8, 8), and entry 2 from index 3.
  ASSERT_EQ(d.vertices.size(), 6u);
  EXPECT_EQ(d.vertices[1].x, 8.0f);
  EXPECT_EQ(d.vertices[1].diffuse, 0xFF0000FFu);
  EXPECT_EQ(d.vertices[2].diffuse, 0x80FFFFFFu);
}

TEST(RecordingDevice, RefusesDrawsThatWouldReadBadMemory) {
  QuadScene scene;
  void* p = nullptr;
  // A size of 0 locks the whole buffer.
  ASSERT_EQ(scene.vb->lock(0, 0, &p, 0), D3D_OK);
  EXPECT_EQ(scene.draw(), D3DERR_INVALIDCALL);  // still locked
  scene.vb->unlock();
  scene.device.setVertexShader(KESTRUNE_FVF);
  // The refused draw above still bound the buffers, and these calls rely on that. Three triangles
  // need 9 indices and the buffer holds 6.
  EXPECT_EQ(scene.device.drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 3), D3DERR_INVALIDCALL);  // past indices
  // A vertex count of 3 allows indices 0 to 2, but the quad also uses 3.
  EXPECT_EQ(scene.device.drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 2), D3DERR_INVALIDCALL);  // index 3 outside
  // A strip of 2 triangles takes 4 vertices; from vertex 1 that ends at 4, one past the last. From
  // 0, as in the next call, it just fits.
  EXPECT_EQ(scene.device.drawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);  // 4 vertices from 1
  EXPECT_EQ(scene.device.drawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // 90 + 12 is 102, beyond the 96 bytes of the buffer.
  EXPECT_EQ(scene.vb->lock(90, 12, &p, 0), D3DERR_INVALIDCALL);
  // Just the one accepted draw left a record.
  EXPECT_TRUE(scene.device.draws().size() == 1);
}

TEST(RecordingDevice, ArmedFailuresHitTheChosenCallOnly) {
  QuadScene scene;
  RecordingDevice& device = scene.device;
  device.failNext("testCooperativeLevel", D3DERR_DEVICELOST);
  EXPECT_EQ(device.testCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device.testCooperativeLevel(), D3D_OK);

  // The count starts when the failure is armed: the scene already locked two buffers while it was
  // built, yet the next lock still succeeds and the one after it fails.
  device.failNth("lock", 2, E_OUTOFMEMORY);
  void* p = nullptr;
  EXPECT_EQ(scene.vb->lock(0, 0, &p, 0), D3D_OK);
  scene.vb->unlock();
  // Cleared first, so the check below proves that a failed lock hands out no pointer.
  p = nullptr;
  EXPECT_EQ(scene.vb->lock(0, 0, &p, 0), E_OUTOFMEMORY);
  EXPECT_EQ(p, nullptr);
  // A failed call is logged as well, with the code it returned.
  EXPECT_EQ(device.callsNamed("lock").back().result, E_OUTOFMEMORY);

  device.failAlways("present", D3DERR_DEVICELOST);
  EXPECT_EQ(device.present(), D3DERR_DEVICELOST);
  EXPECT_EQ(device.present(), D3DERR_DEVICELOST);
  device.clearFailures();
  EXPECT_EQ(device.present(), D3D_OK);

  // Unlike a one-shot failure this level stays until a reset succeeds.
  device.setCooperativeLevel(D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device.testCooperativeLevel(), D3DERR_DEVICENOTRESET);
  D3DPRESENT_PARAMETERS params;
  params.backBufferWidth = 800;
  params.backBufferHeight = 600;
  params.windowed = false;
  device.setRenderState(D3DRS_ALPHABLENDENABLE, 1);
  EXPECT_EQ(device.reset(params), D3D_OK);
  EXPECT_EQ(device.testCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device.lastReset().backBufferWidth, 800u);
  EXPECT_EQ(device.renderState(D3DRS_ALPHABLENDENABLE), 0u);  // back to defaults
}

TEST(RecordingDevice, CapsAndCopiesAndResourceLifetimes) {
  // Held by pointer so that the test can destroy the device while the texture lives on.
  auto device = std::make_unique<RecordingDevice>();
  // The caps can be edited in place and apply to the textures created afterwards.
  device->caps().maxTextureWidth = 256;
  device->caps().textureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
  std::unique_ptr<Texture> texture;
  // The width is just allowed, but the shape is not square; the next one is square but too wide.
  EXPECT_EQ(device->createTexture(256, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->createTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3DERR_INVALIDCALL);
  // Asking for 0 levels makes the whole chain: 4 x 4, 2 x 2 and 1 x 1, three in all.
  ASSERT_EQ(device->createTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
  EXPECT_EQ(texture->levelCount(), 3u);

  std::unique_ptr<Surface> surface;
  ASSERT_EQ(device->createImageSurface(2, 2, D3DFMT_X8R8G8B8, surface), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(surface->lockRect(locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(surface->lockRect(locked, nullptr, 0), D3DERR_INVALIDCALL);  // no nested locks
  auto* px = static_cast<std::uint32_t*>(locked.bits);
  // Running through both rows with one pointer relies on a pitch of 8 bytes, two pixels with no
  // padding.
  px[0] = 1, px[1] = 2, px[2] = 3, px[3] = 4;
  ASSERT_EQ(surface->unlockRect(), D3D_OK);
  const RECT source{0, 0, 2, 2};
  // The 2 x 2 block lands on columns 2 and 3 of rows 1 and 2. From (3, 3) it would need column 4
  // and row 4, which do not exist.
  const POINT at{2, 1};
  ASSERT_EQ(device->copyRects(surface.get(), &source, 1, texture.get(), &at), D3D_OK);
  const POINT outside{3, 3};
  EXPECT_EQ(device->copyRects(surface.get(), &source, 1, texture.get(), &outside), D3DERR_INVALIDCALL);
  const auto texels = device->contents(texture.get());
  std::uint32_t row1[4];
  // Row 1 starts 16 bytes in, after four texels of 4 bytes.
  std::memcpy(row1, texels.data() + 16, 16);
  EXPECT_EQ(row1[2], 1u);
  EXPECT_EQ(row1[3], 2u);

  // The texture and the surface; the two refused textures do not count.
  EXPECT_EQ(device->liveResources(), 2);
  surface.reset();
  EXPECT_EQ(device->liveResources(), 1);
  EXPECT_EQ(device->callsNamed("release").size(), 1u);
  // A resource outliving its device keeps working on its own memory.
  device.reset();
  EXPECT_EQ(texture->lockRect(0, locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
  EXPECT_EQ(texture->unlockRect(0), D3D_OK);
}

// An update writes just its rectangle of level 0, reading rows pitch bytes
// apart, and refuses any misfit without writing anything.
TEST(RecordingDevice, TextureUpdatesWriteTheirRectangleFromRowsPitchApart) {
  RecordingDevice device;
  std::unique_ptr<Texture> texture;
  ASSERT_EQ(device.createTexture(4, 3, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
  // Two rows of two pixels, three pixels apart (the third of each is not read).
  const std::uint32_t rows[6] = {1, 2, 0xDEAD, 3, 4, 0xBEEF};
  const RECT rect{1, 1, 3, 3};
  // The pitch is in bytes: three pixels of 4 bytes make 12, though only two of each row are used.
  ASSERT_EQ(device.updateTextureRect(texture.get(), &rect, rows, 12), D3D_OK);
  EXPECT_EQ(device.calls().back().text(), "updateTextureRect(tex#1, (1,1)-(3,3), 12)");
  std::vector<std::uint32_t> texels(12);
  // Returns a copy of the texels, so a result does not change with a later read. The contents must
  // be 48 bytes, the 12 texels the vector has room for.
  auto read = [&] {
    const auto bytes = device.contents(texture.get());
    std::memcpy(texels.data(), bytes.data(), bytes.size());
    return texels;
  };
  // The rectangle covers columns 1 and 2 of rows 1 and 2: 1 and 2 land at positions 5 and 6, 3 and
  // 4 at 9 and 10. The skipped third pixels must not appear.
  EXPECT_EQ(read(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0}));

  // Its right edge, 5, is past the width of 4. The next one has equal left and right edges and so
  // no pixels.
  const RECT outside{3, 2, 5, 3};
  const RECT empty{1, 1, 1, 2};
  struct Misfit {
    const RECT* rect;
    const void* pixels;
    UINT pitch;
  };
  // The pitches fail for different reasons: 4 is less than the 8 bytes of a two-pixel row, 10 is
  // long enough but not a whole number of pixels, and 8 is too short for the full 16-byte row that
  // a null rectangle means.
  for (const Misfit& m : {Misfit{&outside, rows, 12}, Misfit{&empty, rows, 12}, Misfit{&rect, nullptr, 12},
                          Misfit{&rect, rows, 4}, Misfit{&rect, rows, 10}, Misfit{nullptr, rows, 8}})
    EXPECT_EQ(device.updateTextureRect(texture.get(), m.rect, m.pixels, m.pitch), D3DERR_INVALIDCALL)
        << device.calls().back().text();
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->lockRect(0, locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(device.updateTextureRect(texture.get(), &rect, rows, 12), D3DERR_INVALIDCALL);  // locked
  ASSERT_EQ(texture->unlockRect(0), D3D_OK);
  EXPECT_EQ(read(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0}));

  // No rectangle: all of level 0.
  std::vector<std::uint32_t> all(12, 7);
  ASSERT_EQ(device.updateTextureRect(texture.get(), nullptr, all.data(), 16), D3D_OK);
  EXPECT_EQ(read(), all);
  device.failNext("updateTextureRect", E_OUTOFMEMORY);
  EXPECT_EQ(device.updateTextureRect(texture.get(), &rect, rows, 12), E_OUTOFMEMORY);
  // An armed failure must not write either, so the texture still holds the 7s.
  EXPECT_EQ(read(), all);
}

TEST(DeviceMatrices, OrthoOffCenterMapsTheCornersLikeTheUtilityLibrary) {
  const D3DMATRIX m = matrixOrthoOffCenterLH(0, 800, 600, 0, 0, 1);
  // Multiplies the point as a row vector with w = 1; the column picks the result, 0 for x, 1 for y
  // and 2 for z.
  auto apply = [&](float x, float y, float z, int column) {
    return x * m.m[0][column] + y * m.m[1][column] + z * m.m[2][column] + m.m[3][column];
  };
  EXPECT_FLOAT_EQ(apply(0, 0, 0, 0), -1);
  EXPECT_FLOAT_EQ(apply(800, 0, 0, 0), 1);
  EXPECT_FLOAT_EQ(apply(0, 0, 0, 1), 1);  // top of the screen is y = 0
  EXPECT_FLOAT_EQ(apply(0, 600, 0, 1), -1);
  EXPECT_FLOAT_EQ(apply(0, 0, 1, 2), 1);
  EXPECT_FLOAT_EQ(apply(0, 0, 0, 2), 0);
  const D3DMATRIX n = matrixOrthoOffCenterLH(-2, 2, -1, 1, 1, 3);
  // With near 1 and far 3 the depth scale is 1 / (3 - 1) = 0.5 and the offset -1 / 2. Depth 1 maps
  // to 0 and depth 3 to 1.
  EXPECT_FLOAT_EQ(n.m[3][2], -0.5f);
  EXPECT_FLOAT_EQ(n.m[2][2], 0.5f);
}

}  // namespace

namespace {

TEST(Letterbox, KeepsTheAspectAndCentresWithBars) {
  struct Case {
    int sw, sh, ww, wh;
    long left, top, right, bottom;
  };
  // The smaller of the two ratios sets the scale. For 1920 x 1080 they are 2.4 and 1.8, so the
  // picture is 1440 wide and leaves (1920 - 1440) / 2 = 240 on each side. A window with no width
  // gives an empty rectangle.
  for (const Case& c : {Case{800, 600, 800, 600, 0, 0, 800, 600},        // same size
                        Case{800, 600, 1920, 1080, 240, 0, 1680, 1080},  // bars left and right
                        Case{800, 600, 1024, 1280, 0, 256, 1024, 1024},  // bars above and below
                        Case{800, 600, 400, 300, 0, 0, 400, 300},        // smaller window
                        Case{800, 600, 0, 300, 0, 0, 0, 0}}) {           // minimised
    const RECT r = letterbox(c.sw, c.sh, c.ww, c.wh);
    EXPECT_EQ(r.left, c.left) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.top, c.top) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.right, c.right) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.bottom, c.bottom) << c.ww << "x" << c.wh;
  }
}

// The mouse goes back through the letterbox present uses: the window pixel
// a player clicks names the back-buffer pixel it shows.
TEST(Letterbox, WindowPixelsMapBackToTheBackBufferPixelsTheyShow) {
  struct Case {
    int ww, wh, x, y;
    long bx, by;
  };
  // Positions round down: at twice the size, 101 / 2 gives 50 and the far corner 1471 / 2 gives
  // 735, the last column. In the 1000 wide window the bar takes (1000 - 736) / 2 = 132 pixels, so
  // x = 131 gives -1 and is not clamped to the edge; callers can tell a click on a bar from one on
  // the picture.
  for (const Case& c :
       {Case{736, 584, 17, 300, 17, 300},                                           // same size: as it is
        Case{1472, 1168, 101, 201, 50, 100},                                        // twice the size
        Case{1472, 1168, 1471, 1167, 735, 583},                                     // the far corner
        Case{1000, 584, 132, 10, 0, 10},                                            // bars left and right (132 wide)
        Case{1000, 584, 131, 10, -1, 10},                                           // on the bar: outside the picture
        Case{1000, 584, 867, 583, 735, 583}, Case{736, 1000, 368, 208, 368, 0}}) {  // bars above and below (208 high)
    const POINT p = windowToBackBuffer(c.x, c.y, 736, 584, c.ww, c.wh);
    EXPECT_EQ(p.x, c.bx) << c.ww << "x" << c.wh << " at " << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.by) << c.ww << "x" << c.wh << " at " << c.x << "," << c.y;
  }
}

}  // namespace
