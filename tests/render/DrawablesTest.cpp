/*
 * Packs small generated PNGs in memory, loads them through the 2D graphics layer and checks the
 * vertices, colours and texels that reach a recording device. Most tests install a pack, create
 * images or frame sets, set pivot and alpha, run the queued loads and only then draw and rebuild
 * quads from the recorded triangles. Others load bitmaps, textures and stacked textures directly,
 * some of them both with and without pictures decoded ahead, and compare device memory with the
 * source pixels. Expected screen positions include a shift of half a unit up and left, applied
 * after rotation and scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "RenderFixture.h"
#include "render/Bitmap.h"
#include "render/DrawBuffer.h"
#include "render/FrameSet.h"
#include "render/Graphics2D.h"
#include "render/Image.h"
#include "render/PicturePrefetch.h"
#include "render/StackedTexture.h"
#include "render/Texture.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

using namespace kestrune;
using namespace platform;

namespace {

struct Corners {
  DrawnVertex tl, tr, br, bl;
};

// The quads of every draw call, corners in source order.
std::vector<Corners> drawnQuads(const RecordingDevice& device) {
  std::vector<Corners> out;
  // A quad arrives as six vertices in the order tl, br, bl, tl, tr, br. Offsets 0, 4, 1 and 2
  // therefore give the four corners, and the other two are repeats.
  for (const DrawRecord& d : device.draws())
    for (std::size_t i = 0; i + 5 < d.vertices.size(); i += 6)
      out.push_back({d.vertices[i], d.vertices[i + 4], d.vertices[i + 1], d.vertices[i + 2]});
  return out;
}

class DrawablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    rendertest::applyDefaults(device);
    graphics = std::make_unique<Graphics2D>(device);
  }
  // The fixture owns the pack and graphics gets a raw pointer to it. A second call destroys the
  // earlier pack, so nothing may read through a pointer to that one afterwards.
  void use(const std::map<std::string, std::vector<unsigned char>>& entries) {
    pack = std::make_unique<Parcel>(rendertest::parcel(entries));
    graphics->setParcel(pack.get());
  }
  // The result covers this one call, because the record is cleared first. Without the flush, quads
  // still waiting in the batch would be absent from it. Afterwards device.draws() is limited to
  // the same call.
  std::vector<Corners> drawAndFlush(const std::function<void()>& draw) {
    device.clearRecord();
    draw();
    graphics->flush();
    return drawnQuads(device);
  }
  DrawParams at(float x, float y) {
    DrawParams p;
    p.x = x;
    p.y = y;
    return p;
  }

  // Members are destroyed in reverse order, so the device outlives the graphics object built on
  // it.
  RecordingDevice device;
  std::unique_ptr<Graphics2D> graphics;
  std::unique_ptr<Parcel> pack;
};

TEST_F(DrawablesTest, A300ImageIsOneTileWithOrWithoutAlpha) {
  use({{"a.png", rendertest::solidPng(300, 300)}});
  Image* withAlpha = graphics->createImage("a.png", 1);
  withAlpha->setPivotMode(FrameSet::PivotTopLeft);
  Image* opaque = graphics->createImage("a.png", 1);
  opaque->setPivotMode(FrameSet::PivotTopLeft);
  opaque->setAlpha(false);
  graphics->loadQueued();

  ASSERT_EQ(withAlpha->tileSet()->tilesPerFrameCount(), 1);
  auto q = drawAndFlush([&] { withAlpha->draw(at(10.0f, 20.0f)); });
  ASSERT_EQ(q.size(), 1u);
  // The template runs from -1 to 303 for 300 pixels. Less the half unit, drawing at x = 10 gives
  // 8.5 to 312.5, a width of 304.
  EXPECT_FLOAT_EQ(q[0].tl.x, 10.0f - 1.5f);
  EXPECT_FLOAT_EQ(q[0].br.x, 10.0f + 302.5f);
  EXPECT_FLOAT_EQ(q[0].tl.y, 20.0f - 1.5f);
  EXPECT_FLOAT_EQ(q[0].br.y, 20.0f + 302.5f);

  q = drawAndFlush([&] { opaque->draw(at(10.0f, 20.0f)); });
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0].tl.x, 10.0f - 1.5f);
  // Without alpha the quad ends one unit earlier: 8.5 to 311.5, a width of 303.
  EXPECT_FLOAT_EQ(q[0].br.x, 10.0f + 301.5f);
  EXPECT_FALSE(device.draws()[0].alphaBlend);
  // 302 x 302 cut, texels pulled in by one: exactly the 300 source columns.
  const int id = opaque->tileSet()->tileBitmaps().at(0)[0];
  const Quad& tmpl = graphics->repository().quadFor(id);
  // Texture coordinates run from 0 to 1 across a page, so a difference in u times the page width
  // is a number of texels.
  int pageWidth = 0;
  for (const auto& p : graphics->repository().pages())
    if (p.group == 1) pageWidth = p.width;
  EXPECT_NEAR((tmpl.vertices[1].u - tmpl.vertices[0].u) * static_cast<float>(pageWidth), 300.0f, 1e-3f);
}

TEST_F(DrawablesTest, A40FrameRegistersWithATransparentBorder) {
  use({{"f.png", rendertest::solidPng(40, 40)}});
  FrameSet* frames = graphics->createFrameSet("f.png", 2, 40, 40);
  graphics->loadQueued();
  ASSERT_EQ(frames->frameCount(), 1);
  const Quad& t = graphics->repository().quadFor(frames->frameBitmaps()[0]);
  // Template positions are relative to the frame: 40 pixels become -1 to 41, one extra unit on
  // each side.
  EXPECT_FLOAT_EQ(t.vertices[0].x, -1.0f);
  EXPECT_FLOAT_EQ(t.vertices[2].x, 41.0f);
  const auto pages = graphics->repository().pages();
  ASSERT_EQ(pages.size(), 1u);
  // 44 x 44 registered, one texel in on each side: 42 texels for 42 units.
  EXPECT_NEAR((t.vertices[1].u - t.vertices[0].u) * static_cast<float>(pages[0].width), 42.0f, 1e-3f);
  EXPECT_NEAR((t.vertices[2].v - t.vertices[1].v) * static_cast<float>(pages[0].height), 42.0f, 1e-3f);
}

TEST_F(DrawablesTest, SheetFramesAreNumberedRowByRow) {
  // The sheet is exactly two frames high (2 * 58 = 116), red above and blue below, so a blue
  // centre proves that index 1 is the lower frame.
  use({{"s.png", rendertest::png(256, 116, [](int, int y) { return y < 58 ? 0xFFFF0000u : 0xFF0000FFu; })}});
  FrameSet* frames = graphics->createFrameSet("s.png", 1, 256, 58);
  graphics->loadQueued();
  ASSERT_EQ(frames->frameCount(), 2);
  const Quad& lower = graphics->repository().quadFor(frames->frameBitmaps()[1]);
  const auto bytes = device.contents(lower.texture);
  const auto page = graphics->repository().pages()[0];
  // The middle of the coordinates, scaled to texels, lands well inside the frame, away from its
  // border and its neighbour on the page.
  const int cx = static_cast<int>((lower.vertices[0].u + lower.vertices[1].u) * 0.5f * static_cast<float>(page.width));
  const int cy = static_cast<int>((lower.vertices[0].v + lower.vertices[2].v) * 0.5f * static_cast<float>(page.height));
  std::uint32_t centre;
  // The device contents are read as rows without padding, four bytes to a texel.
  std::memcpy(&centre, &bytes[static_cast<std::size_t>((cy * page.width + cx) * 4)], 4);
  EXPECT_EQ(centre, 0xFF0000FFu);
}

TEST_F(DrawablesTest, A800By600ImageTilesJoinWithoutAGapEvenRotated) {
  use({{"big.png", rendertest::solidPng(800, 600)}});
  Image* image = graphics->createImage("big.png", 1);
  image->setPivotMode(FrameSet::PivotTopLeft);
  graphics->loadQueued();
  const FrameSet* tiles = image->tileSet();
  // Tiles of 512 cut 800 x 600 into two columns and two rows, leaving 288 columns and 88 rows for
  // the right and bottom tiles. Three border units bring those to 291 and 91.
  ASSERT_EQ(tiles->tilesPerFrameCount(), 4);
  EXPECT_EQ(tiles->tileWidth(), 512);
  const auto& ids = tiles->tileBitmaps().at(0);
  auto& repo = graphics->repository();
  // Right tiles 291 columns, bottom tiles 91 rows (content plus borders).
  EXPECT_FLOAT_EQ(repo.quadFor(ids[1]).vertices[1].x - repo.quadFor(ids[1]).vertices[0].x, 291.0f);
  EXPECT_FLOAT_EQ(repo.quadFor(ids[2]).vertices[2].y - repo.quadFor(ids[2]).vertices[1].y, 91.0f);

  // Drawing at 0.5 cancels the half unit shift, so the positions below are the plain template
  // offsets.
  auto q = drawAndFlush([&] { image->draw(at(0.5f, 0.5f)); });
  ASSERT_EQ(q.size(), 4u);
  EXPECT_FLOAT_EQ(q[0].tl.x, -1.0f);
  EXPECT_FLOAT_EQ(q[0].tr.x, 512.0f);
  // Both tiles must put the shared edge at exactly 512. The right one then ends at 512 + 291 =
  // 803.
  EXPECT_FLOAT_EQ(q[1].tl.x, 512.0f);
  EXPECT_FLOAT_EQ(q[1].tr.x, 803.0f);

  image->setPivotMode(FrameSet::PivotCentre);
  Image* centred = graphics->createImage("big.png", 1);
  centred->setPivotMode(FrameSet::PivotCentre);
  graphics->loadQueued();
  DrawParams p = at(400.0f, 300.0f);
  p.rotation = std::numbers::pi_v<float> / 2;
  q = drawAndFlush([&] { centred->draw(p); });
  ASSERT_EQ(q.size(), 4u);
  // The left tile's right edge is the right tile's left edge, after the turn.
  EXPECT_NEAR(q[0].tr.x, q[1].tl.x, 1e-3f);
  EXPECT_NEAR(q[0].tr.y, q[1].tl.y, 1e-3f);
  EXPECT_NEAR(q[0].br.x, q[1].bl.x, 1e-3f);
  EXPECT_NEAR(q[0].br.y, q[1].bl.y, 1e-3f);
}

TEST(FrameSetTiling, FramesLargerThanTheDeviceTexturesAreTiled) {
  RecordingDevice device;
  rendertest::applyDefaults(device);
  // The limits are lowered before Graphics2D is constructed. The other fixture could not do this,
  // as its SetUp has already built one.
  device.caps().maxTextureWidth = 64;
  device.caps().maxTextureHeight = 64;
  Graphics2D graphics(device);
  Parcel pack = rendertest::parcel({{"wide.png", rendertest::solidPng(200, 100)}});
  graphics.setParcel(&pack);
  // 100 x 100 frames: one halving each way brings them under 62.
  FrameSet* frames = graphics.createFrameSet("wide.png", 1, 100, 100);
  frames->setPivotMode(FrameSet::PivotTopLeft);
  graphics.loadQueued();
  // The 200 x 100 sheet holds two frames. Each 100 x 100 frame is halved both ways into 50 x 50
  // tiles, which makes 2 * 2 = 4 tiles per frame.
  EXPECT_TRUE(frames->isTiled());
  EXPECT_EQ(frames->frameCount(), 2);
  EXPECT_EQ(frames->tileWidth(), 50);
  EXPECT_EQ(frames->tileHeight(), 50);
  EXPECT_EQ(frames->tilesPerFrameCount(), 4);
  // The outer list has one entry per frame, each with the bitmap ids of that frame's tiles.
  ASSERT_EQ(frames->tileBitmaps().size(), 2u);
  device.clearRecord();
  frames->drawFrame(0, 0.5f, 0.5f, 0.0f, 1.0f, 1.0f, 0.5f);
  graphics.flush();
  const auto q = drawnQuads(device);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_FLOAT_EQ(q[0].tl.x, -1.0f);
  EXPECT_FLOAT_EQ(q[0].tr.x, q[1].tl.x);
  // The last tile ends three units past the content, 100 + 3, just as the 800 wide image ends at
  // 803.
  EXPECT_FLOAT_EQ(q[1].tr.x, 103.0f);
  for (const auto& p : graphics.repository().pages()) {
    EXPECT_LE(p.width, 64);
    EXPECT_LE(p.height, 64);
  }
}

TEST_F(DrawablesTest, RotationComesBeforeScaleAndColourTruncates) {
  use({{"f.png", rendertest::solidPng(40, 40)}});
  FrameSet* frames = graphics->createFrameSet("f.png", 1, 40, 40);
  frames->setPivotMode(FrameSet::PivotTopLeft);
  graphics->loadQueued();

  DrawParams p = at(100.0f, 100.0f);
  p.rotation = std::numbers::pi_v<float> / 4;
  p.scaleX = 2.0f;
  p.red = 0.5f;
  p.green = 1.0f;
  p.blue = 0.0f;
  p.alpha = 1.0f;
  p.depth = 0.25f;
  auto q = drawAndFlush([&] { frames->draw(p); });
  ASSERT_EQ(q.size(), 1u);
  // Top-right template corner (41, -1): turned by 45 degrees, then stretched
  // along the screen's x axis.
  const float c = std::cos(p.rotation), s = std::sin(p.rotation);
  // Scaling comes last and acts on screen x alone. The turned corner is about (29.7, 28.3), so x
  // becomes 100 + 59.4 - 0.5 = 158.9 and y stays at 127.8. Scaling before the turn would stretch y
  // as well, to about 156.8.
  EXPECT_NEAR(q[0].tr.x, 100.0f + 2.0f * (c * 41.0f - s * -1.0f) - 0.5f, 1e-3f);
  EXPECT_NEAR(q[0].tr.y, 100.0f + (s * 41.0f + c * -1.0f) - 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(q[0].tr.z, 0.25f);
  // The channels are packed as alpha, red, green, blue. Red 0.5 * 255 = 127.5 is cut to 127, which
  // is 7F; rounding would give 80.
  EXPECT_EQ(q[0].tl.diffuse, 0xFF7FFF00u);

  // No rotation, no scale: plain offsets from the pivot.
  q = drawAndFlush([&] { frames->drawFrame(0, 10.0f, 10.0f, 0.0f, 0.5f, 1.0f, 0.5f); });
  EXPECT_FLOAT_EQ(q[0].tl.x, 10.0f - 1.0f - 0.5f);
  EXPECT_EQ(q[0].tl.diffuse >> 24, 127u);
}

TEST_F(DrawablesTest, PivotOutsideTheSheetIsRefused) {
  use({{"f.png", rendertest::solidPng(64, 32)}});
  FrameSet* bad = graphics->createFrameSet("f.png", 1, 32, 32);
  // A bad pivot is accepted here and reported only by the load, where the size of the sheet is
  // known.
  bad->setPivot(-1.0f, 0.0f);
  try {
    graphics->loadQueued();
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("bad pivot, point must be within source image area"), std::string::npos);
  }
  // Checked against the sheet, not the frame.
  FrameSet* wide = graphics->createFrameSet("f.png", 1, 32, 32);
  // x = 60 lies outside the 32 wide frame but inside the 64 wide sheet. The load after it must
  // also not raise the first frame set's error again.
  wide->setPivot(60.0f, 10.0f);
  EXPECT_NO_THROW(graphics->loadQueued());
}

// A pack may pair any picture with any frame table: a sheet smaller than one
// frame is refused by name before anything is copied.
TEST_F(DrawablesTest, SheetsSmallerThanTheirFramesAreRefusedByName) {
  use({{"small.png", rendertest::solidPng(16, 16)}});
  struct Case {
    int frameW, frameH;
  };
  // The cases are too large both ways, in width only, in height only, and too wide by a single
  // column.
  for (const Case c : {Case{64, 64}, Case{64, 16}, Case{16, 64}, Case{17, 1}}) {
    FrameSet* frames = graphics->createFrameSet("small.png", 1, c.frameW, c.frameH);
    try {
      // Loading the frame set directly keeps the loop independent of what the load queue holds.
      frames->load();
      ADD_FAILURE() << c.frameW << " x " << c.frameH;
    } catch (const KestruneException& e) {
      EXPECT_NE(e.message().find("small.png"), std::string::npos) << e.message();
      // The message must give the sheet's own size next to its name, and the refused frame set
      // must stay unloaded.
      EXPECT_NE(e.message().find("16 x 16"), std::string::npos) << e.message();
    }
    EXPECT_FALSE(frames->isLoaded());
  }
  // Exactly one frame still fits.
  FrameSet* one = graphics->createFrameSet("small.png", 1, 16, 16);
  EXPECT_NO_THROW(one->load());
  EXPECT_EQ(one->frameCount(), 1);
}

TEST_F(DrawablesTest, CompanionPicturesGiveTheAlphaChannel) {
  // Only the last extension is replaced, so "a.b.jpg" keeps "a.b". A name without a dot just gets
  // the suffix, and the companion is a PNG whatever the picture is.
  EXPECT_EQ(Bitmap::companionName("intro_screen.jpg"), "intro_screen_alpha.png");
  EXPECT_EQ(Bitmap::companionName("a.b.jpg"), "a.b_alpha.png");
  EXPECT_EQ(Bitmap::companionName("plain"), "plain_alpha.png");

  // The companion is 2 x 2 against a 4 x 4 picture, so some pixels have no companion value. Its
  // two columns differ, which would expose swapped coordinates.
  use({{"a.b.png", rendertest::solidPng(4, 4, 0xFF112233u)},
       {"a.b_alpha.png", rendertest::png(2, 2, [](int x, int) { return x == 0 ? 0xFF404040u : 0xFF808080u; })}});
  // Decoded by the bitmap itself and decoded ahead by workers (kept in the
  // decoder's buffer until a surface is asked for): the same pixels.
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded by the bitmap");
    auto bitmap = [&](D3DFORMAT format) {
      // The prefetch dies when this lambda returns, before the bitmap is locked, so the bitmap has
      // to take its decoded pictures during construction. With 0 workers nothing is decoded ahead
      // and the bitmap does the work itself.
      PicturePrefetch prefetch(*pack, {{"a.b.png", D3DFMT_A8R8G8B8}, {"a.b_alpha.png", D3DFMT_L8}}, ahead ? 2 : 0, 2);
      return std::make_unique<Bitmap>(device, *pack, "a.b.png", format, &prefetch);
    };
    auto alphaAt = [&](D3DFORMAT format, int x, int y) {
      auto b = bitmap(format);
      int pitch;
      std::uint32_t* px;
      b->lock(pitch, px);
      // The pitch is in bytes and the pointer steps in pixels of four bytes, hence the division.
      const std::uint32_t v = px[y * (pitch / 4) + x];
      b->unlock();
      // The surface made from it holds what the lock gave.
      const auto bytes = device.contents(b->surface());
      std::uint32_t inSurface;
      std::memcpy(&inSurface, &bytes[static_cast<std::size_t>((y * 4 + x) * 4)], 4);
      EXPECT_EQ(inSurface, v);
      return v;
    };
    // The companion's grey value replaces the picture's own alpha FF and leaves the colour 112233
    // alone: column 0 gives 40, column 1 gives 80.
    EXPECT_EQ(alphaAt(D3DFMT_A8R8G8B8, 0, 0), 0x40112233u);
    EXPECT_EQ(alphaAt(D3DFMT_A8R8G8B8, 1, 1), 0x80112233u);
    EXPECT_EQ(alphaAt(D3DFMT_A8R8G8B8, 3, 3), 0x00112233u);  // outside the smaller companion
    EXPECT_EQ(alphaAt(D3DFMT_X8R8G8B8, 3, 3) >> 24, 0xFFu);  // companion not read
  }
  // A companion of the picture's size decoded ahead is read where the
  // workers left it: no surface is made for it.
  use({{"c.png", rendertest::solidPng(3, 2, 0xFF112233u)}, {"c_alpha.png", rendertest::png(3, 2, [](int x, int y) {
                                                              return 0xFF000000u | 0x010101u * (x * 16 + y * 64);
                                                            })}});
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded by the bitmap");
    PicturePrefetch prefetch(*pack, {{"c.png", D3DFMT_A8R8G8B8}, {"c_alpha.png", D3DFMT_L8}}, ahead ? 2 : 0, 2);
    device.clearRecord();
    Bitmap b(device, *pack, "c.png", D3DFMT_A8R8G8B8, &prefetch);
    // Decoding for itself, the bitmap makes one surface for the picture and one for the companion.
    // The count is read before the lock, so it covers construction only.
    EXPECT_EQ(device.countOf("createImageSurface"), ahead ? 0 : 2);
    int pitch;
    std::uint32_t* px;
    b.lock(pitch, px);
    // Each pixel has its own alpha, so a wrong row step or offset shows up: (2, 1) gives 2 * 16 +
    // 64 = 96, making the pixel 60112233.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(px[y * (pitch / 4) + x], static_cast<std::uint32_t>(x * 16 + y * 64) << 24 | 0x112233u)
            << x << "," << y;
    b.unlock();
  }
}

TEST_F(DrawablesTest, BrokenPicturesReportParseFailures) {
  // Four bytes of text under a PNG name cannot be decoded, and the constructor itself has to
  // report it.
  use({{"bad.png", {'n', 'o', 'p', 'e'}}});
  try {
    Bitmap b(device, *pack, "bad.png", D3DFMT_A8R8G8B8);
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("failed to parse image"), std::string::npos);
  }
}

TEST_F(DrawablesTest, TexturesLoadIntoTheirOwnDeviceTexture) {
  // With x at most 62, x * 4 + 1 stays below 256, so every position has its own value. Alpha 80
  // makes forcing a pixel opaque visible.
  auto pixel = [](int x, int y) { return 0x80000000u | static_cast<std::uint32_t>(y * 256 + x * 4 + 1); };
  use({{"t.png", rendertest::png(63, 31, pixel)}});
  kestrune::Texture* texture = graphics->createTexture("t.png", true);
  graphics->loadQueued();
  ASSERT_NE(texture->deviceTexture(), nullptr);
  EXPECT_GT(texture->deviceTexture()->levelCount(), 1u);
  D3DSURFACE_DESC desc;
  texture->deviceTexture()->levelDesc(0, desc);
  // The odd size is kept as it is, not rounded up to 64 x 32.
  EXPECT_EQ(desc.width, 63u);
  EXPECT_EQ(desc.height, 31u);

  // Level 0 holds the picture, opaque for a texture without alpha, whether
  // the texture decoded it or workers did ahead (an odd number of pixels:
  // the last ones are made opaque one by one).
  for (bool ahead : {false, true})
    for (bool alpha : {true, false}) {
      SCOPED_TRACE(std::string(ahead ? "decoded ahead" : "decoded by the texture") + (alpha ? ", alpha" : ""));
      PicturePrefetch prefetch(*pack, {{"t.png", D3DFMT_A8R8G8B8}}, ahead ? 1 : 0, 1);
      // A texture built directly can be handed the prefetch in load, and a new one for each
      // combination keeps the runs apart.
      kestrune::Texture own("t.png", pack.get(), device, alpha);
      // Clearing here limits the two counts below to the load.
      device.clearRecord();
      own.load(&prefetch);
      EXPECT_EQ(device.countOf("updateTextureRect"), 1);
      EXPECT_EQ(device.countOf("createImageSurface"), ahead ? 0 : 1);
      const auto bytes = device.contents(own.deviceTexture());
      ASSERT_EQ(bytes.size(), 63u * 31u * 4u);
      for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 63; ++x) {
          std::uint32_t v;
          std::memcpy(&v, &bytes[static_cast<std::size_t>((y * 63 + x) * 4)], 4);
          // Pixel (2, 1) is 80000109 with alpha and FF000109 without. The assertion stops at the
          // first wrong pixel instead of reporting up to 1953.
          ASSERT_EQ(v, alpha ? pixel(x, y) : pixel(x, y) | 0xFF000000u) << x << "," << y;
        }
    }
}

// Parts one under the other, each between a copy of its first and of its
// last row; pictures of different widths give no texture.
TEST_F(DrawablesTest, StackedTexturesRepeatEachPartsEdgeRows) {
  // The colour spells out where a pixel came from: part in the red byte, row in green, column in
  // blue.
  auto pixel = [](int part) {
    return [part](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(part << 16 | y << 8 | x); };
  };
  use({{"a.png", rendertest::png(3, 2, pixel(1))},
       {"b.png", rendertest::png(3, 1, pixel(2))},
       {"wide.png", rendertest::png(4, 1, pixel(3))}});
  StackedTexture stack({"a.png", "b.png"}, pack.get(), device, true);
  stack.load();
  ASSERT_TRUE(stack.isLoaded());
  const auto bytes = device.contents(stack.deviceTexture());
  // Each part takes its own rows plus two copies: (2 + 2) + (1 + 2) = 7 rows of 3 pixels.
  ASSERT_EQ(bytes.size(), 3u * 7u * 4u);
  // A part one row high appears three times, since that row is both its first and its last.
  const int rows[7][2] = {{1, 0}, {1, 0}, {1, 1}, {1, 1}, {2, 0}, {2, 0}, {2, 0}};  // part, row of the part
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 3; ++x) {
      std::uint32_t v;
      std::memcpy(&v, &bytes[static_cast<std::size_t>((y * 3 + x) * 4)], 4);
      EXPECT_EQ(v, pixel(rows[y][0])(x, rows[y][1])) << x << "," << y;
    }
  // Offsets skip the copied first row: part 0 begins at row 1 and part 1 at row 4 + 1 = 5. Scales
  // count the part's own rows, leaving the copies out.
  EXPECT_FLOAT_EQ(stack.vOffset(0), 1.0f / 7.0f);
  EXPECT_FLOAT_EQ(stack.vScale(0), 2.0f / 7.0f);
  EXPECT_FLOAT_EQ(stack.vOffset(1), 5.0f / 7.0f);
  EXPECT_FLOAT_EQ(stack.vScale(1), 1.0f / 7.0f);

  // Widths 3 and 4 cannot be stacked. The load returns without throwing, so callers have to ask
  // isLoaded.
  StackedTexture mixed({"a.png", "wide.png"}, pack.get(), device, true);
  mixed.load();
  EXPECT_FALSE(mixed.isLoaded());
  EXPECT_EQ(mixed.deviceTexture(), nullptr);

  StackedTexture failing({"a.png", "b.png"}, pack.get(), device, true);
  // The second upload fails after the first has gone through, and the partly filled texture must
  // not remain reachable.
  device.failNth("updateTextureRect", 2, E_FAIL);
  try {
    failing.load();
    ADD_FAILURE();
  } catch (const KestruneException& e) {
    EXPECT_NE(e.message().find("cannot update texture"), std::string::npos) << e.message();
  }
  EXPECT_EQ(failing.deviceTexture(), nullptr);
}

}  // namespace
