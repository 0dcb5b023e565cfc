// The GL device drawn headless (SDL offscreen driver) and read back through
// frame capture. Skips when no GL 3.3 context can be made.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "kestrune/platform/Device.h"
#include "kestrune/platform/DeviceStatistics.h"
#include "kestrune/platform/FrameCapture.h"
#include "kestrune/platform/Picture.h"
#include "kestrune/platform/SdlWindow.h"
#include "platform/core/SdlHandles.h"

using namespace platform;

namespace {

struct Vertex {
  float x, y, z;
  D3DCOLOR colour;
  float u, v;
};

struct Quad {
  float x0, y0, x1, y1;
  float z = 0.5f;
  D3DCOLOR colour = 0xFFFFFFFF;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Run twice: with a window of the back buffer's size the device draws
// straight into it; with a larger one it draws offscreen and letterboxes.
class GlDeviceTest : public ::testing::TestWithParam<bool> {
protected:
  static constexpr int kWidth = 32;
  static constexpr int kHeight = 16;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    const bool direct = GetParam();
    open(direct ? kWidth : 64, direct ? kHeight : 64);
    if (IsSkipped() || HasFatalFailure()) return;
    DeviceStatistics statistics;
    ASSERT_TRUE(deviceStatistics(*device_, statistics));
    ASSERT_EQ(statistics.drawsIntoWindow, direct);
  }

  // A window of w x h with a device of a kWidth x kHeight back buffer.
  void open(int w, int h) {
    closeDevice();
    // The window keeps a depth buffer, as the engine's viewport windows do.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("device test", 0, 0, w, h, SDL_WINDOW_OPENGL);
    if (!window_) GTEST_SKIP() << "no window: " << SDL_GetError();
    D3DPRESENT_PARAMETERS params;
    params.backBufferWidth = kWidth;
    params.backBufferHeight = kHeight;
    params.enableAutoDepthStencil = true;
    device_ = createGlDevice(window_, params);
    if (!device_) GTEST_SKIP() << "no GL 3.3 context";
    applyDefaults(kWidth, kHeight);
    ASSERT_EQ(device_->createVertexBuffer(64 * 4 * 24, D3DUSAGE_WRITEONLY, KESTRUNE_FVF, D3DPOOL_MANAGED, vb_), D3D_OK);
    ASSERT_EQ(device_->createIndexBuffer(64 * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib_), D3D_OK);
    void* p = nullptr;
    ASSERT_EQ(ib_->lock(0, 0, &p, 0), D3D_OK);
    auto* idx = static_cast<std::uint16_t*>(p);
    for (std::uint16_t q = 0; q < 64; ++q) {
      const std::uint16_t b = static_cast<std::uint16_t>(q * 4);
      const std::uint16_t pattern[6] = {b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3),
                                        b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2)};
      std::memcpy(idx + q * 6, pattern, sizeof pattern);
    }
    ASSERT_EQ(ib_->unlock(), D3D_OK);
    clear(0xFF000000);
  }

  void closeDevice() {
    vb_.reset();
    ib_.reset();
    textures_.clear();
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  void TearDown() override {
    closeDevice();
    if (!capturePath_.empty()) std::remove(capturePath_.c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The states the engine sets after creating or resetting a device.
  void applyDefaults(int w, int h) {
    device_->setRenderState(D3DRS_LIGHTING, 0);
    device_->setRenderState(D3DRS_ZENABLE, 1);
    device_->setRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->setTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device_->setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device_->setTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->setTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device_->setTransform(D3DTS_VIEW, D3DMATRIX{});
    device_->setTransform(D3DTS_PROJECTION,
                          matrixOrthoOffCenterLH(0, static_cast<float>(w), static_cast<float>(h), 0, 0, 1));
  }

  Texture* texture(UINT w, UINT h, D3DFORMAT format, std::vector<std::uint32_t> texels) {
    std::unique_ptr<Texture> t;
    EXPECT_EQ(device_->createTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, t), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(t->lockRect(0, locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    for (UINT y = 0; y < h; ++y)
      std::memcpy(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch, texels.data() + y * w, w * 4);
    EXPECT_EQ(t->unlockRect(0), D3D_OK);
    textures_.push_back(std::move(t));
    return textures_.back().get();
  }
  Texture* white() { return texture(1, 1, D3DFMT_A8R8G8B8, {0xFFFFFFFF}); }

  void clear(D3DCOLOR colour) {
    ASSERT_EQ(device_->clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0), D3D_OK);
  }

  HRESULT draw(Texture* t, std::initializer_list<Quad> quads) {
    void* p = nullptr;
    EXPECT_EQ(vb_->lock(0, 0, &p, 0), D3D_OK);
    auto* v = static_cast<Vertex*>(p);
    for (const Quad& q : quads) {
      *v++ = Vertex{q.x0, q.y0, q.z, q.colour, q.u0, q.v0};
      *v++ = Vertex{q.x1, q.y0, q.z, q.colour, q.u1, q.v0};
      *v++ = Vertex{q.x1, q.y1, q.z, q.colour, q.u1, q.v1};
      *v++ = Vertex{q.x0, q.y1, q.z, q.colour, q.u0, q.v1};
    }
    EXPECT_EQ(vb_->unlock(), D3D_OK);
    device_->setVertexShader(KESTRUNE_FVF);
    device_->setStreamSource(0, vb_.get(), 24);
    device_->setIndices(ib_.get(), 0);
    device_->setTexture(0, t);
    const UINT n = static_cast<UINT>(quads.size());
    return device_->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, n * 4, 0, n * 2);
  }

  // Presents with a capture and decodes it: the back buffer as the player
  // would have seen it.
  DecodedPicture frame() {
    return presentCaptured("device_frame_",
                           [](auto& device, const std::string& path) { return requestFrameCapture(device, path); });
  }

  // The same for the whole window as the player sees it after present.
  DecodedPicture windowFrame() {
    return presentCaptured("device_window_",
                           [](auto& device, const std::string& path) { return requestWindowCapture(device, path); });
  }

  template <typename Request>
  DecodedPicture presentCaptured(const std::string& prefix, Request request) {
    capturePath_ = testing::TempDir() + prefix + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(request(*device_, capturePath_));
    EXPECT_EQ(device_->present(), D3D_OK);
    std::ifstream in(capturePath_, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedPicture p = decodePicture(bytes.data(), bytes.size(), D3DFMT_A8R8G8B8);
    EXPECT_TRUE(p.ok) << p.error;
    return p;
  }

  static std::uint32_t rgb(const DecodedPicture& p, unsigned x, unsigned y) {
    if (x >= p.width || y >= p.height) return 0xDEADBEEF;
    std::uint32_t v;
    std::memcpy(&v, p.pixels.data() + (y * p.width + x) * 4, 4);
    return v & 0x00FFFFFF;
  }
  static int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Device> device_;
  std::unique_ptr<VertexBuffer> vb_;
  std::unique_ptr<IndexBuffer> ib_;
  std::vector<std::unique_ptr<Texture>> textures_;
  std::string capturePath_;
};

TEST_P(GlDeviceTest, QuadAtIntegerCoordinatesCoversExactlyItsPixels) {
  ASSERT_EQ(draw(white(), {Quad{10, 4, 11, 12, 0.5f, 0xFFFF0000}, Quad{0, 0, 2, 1, 0.5f, 0xFF00FF00}}), D3D_OK);
  const DecodedPicture p = frame();
  ASSERT_EQ(p.width, static_cast<unsigned>(kWidth));
  ASSERT_EQ(p.height, static_cast<unsigned>(kHeight));
  for (unsigned y = 0; y < p.height; ++y) {
    for (unsigned x = 0; x < p.width; ++x) {
      std::uint32_t want = 0;
      if (x == 10 && y >= 4 && y < 12) want = 0xFF0000;
      if (x < 2 && y == 0) want = 0x00FF00;
      ASSERT_EQ(rgb(p, x, y), want) << "pixel " << x << "," << y;
    }
  }
}

TEST_P(GlDeviceTest, BlendModesAndModulation) {
  clear(0xFF800000);  // dark red
  Texture* green = texture(1, 1, D3DFMT_A8R8G8B8, {0xFF00FF00});
  Texture* clearTexel = texture(1, 1, D3DFMT_X8R8G8B8, {0x000000FF});    // alpha byte ignored
  ASSERT_EQ(draw(green, {Quad{0, 0, 4, 4, 0.5f, 0x80FFFFFF}}), D3D_OK);  // half over
  device_->setRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  ASSERT_EQ(draw(green, {Quad{4, 0, 8, 4, 0.5f, 0x80FFFFFF}}), D3D_OK);  // half added
  device_->setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  ASSERT_EQ(draw(clearTexel, {Quad{8, 0, 12, 4, 0.5f, 0xFFFFFFFF}}), D3D_OK);  // opaque blue
  ASSERT_EQ(draw(green, {Quad{12, 0, 16, 4, 0.5f, 0xFF808080}}), D3D_OK);      // tinted
  device_->setRenderState(D3DRS_ALPHABLENDENABLE, 0);
  ASSERT_EQ(draw(green, {Quad{16, 0, 20, 4, 0.5f, 0x00FFFFFF}}), D3D_OK);  // blending off: alpha ignored
  const DecodedPicture p = frame();
  struct Want {
    unsigned x;
    int r, g, b;
  };
  for (const Want& w : {Want{1, 0x40, 0x80, 0}, Want{5, 0x80, 0x80, 0}, Want{9, 0, 0, 0xFF}, Want{13, 0, 0x80, 0},
                        Want{17, 0, 0xFF, 0}}) {
    const std::uint32_t c = rgb(p, w.x, 1);
    EXPECT_NEAR(channel(c, 16), w.r, 2) << "x " << w.x;
    EXPECT_NEAR(channel(c, 8), w.g, 2) << "x " << w.x;
    EXPECT_NEAR(channel(c, 0), w.b, 2) << "x " << w.x;
  }
}

TEST_P(GlDeviceTest, DepthTestIsLessOrEqualWithWrites) {
  Texture* t = white();
  ASSERT_EQ(draw(t, {Quad{0, 0, 4, 4, 0.2f, 0xFFFF0000}}), D3D_OK);
  ASSERT_EQ(draw(t, {Quad{0, 0, 8, 4, 0.8f, 0xFF0000FF}}), D3D_OK);  // behind the red on the left
  ASSERT_EQ(draw(t, {Quad{0, 4, 4, 8, 0.5f, 0xFF0000FF}}), D3D_OK);
  ASSERT_EQ(draw(t, {Quad{0, 4, 4, 8, 0.5f, 0xFF00FF00}}), D3D_OK);  // equal depth passes
  const DecodedPicture p = frame();
  EXPECT_EQ(rgb(p, 1, 1), 0xFF0000u);
  EXPECT_EQ(rgb(p, 6, 1), 0x0000FFu);
  EXPECT_EQ(rgb(p, 1, 5), 0x00FF00u);
}

// Two texels (black, white) across a 4-pixel quad: pixel centres sit at
// u = 0, 1/4, 1/2, 3/4 as they would under the engine's original device.
TEST_P(GlDeviceTest, PointAndLinearFilteringSampleAtTheOriginalPixelCentres) {
  Texture* t = texture(2, 1, D3DFMT_A8R8G8B8, {0xFF000000, 0xFFFFFFFF});
  device_->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  device_->setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  ASSERT_EQ(draw(t, {Quad{0, 0, 4, 1}}), D3D_OK);
  device_->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device_->setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  ASSERT_EQ(draw(t, {Quad{0, 2, 4, 3}}), D3D_OK);
  const DecodedPicture p = frame();
  const int point[4] = {0, 0, 255, 255};
  const int linear[4] = {0, 0, 128, 255};
  for (unsigned x = 0; x < 4; ++x) {
    EXPECT_NEAR(channel(rgb(p, x, 0), 0), point[x], 1) << "point x " << x;
    EXPECT_NEAR(channel(rgb(p, x, 2), 0), linear[x], 2) << "linear x " << x;
  }
}

TEST_P(GlDeviceTest, ClearRectanglesTouchOnlyTheirPixels) {
  const D3DRECT rects[2] = {{2, 1, 4, 3}, {30, 14, 40, 20}};  // the second runs off the edge
  ASSERT_EQ(device_->clear(2, rects, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  const DecodedPicture p = frame();
  EXPECT_EQ(rgb(p, 2, 1), 0x00FF00u);
  EXPECT_EQ(rgb(p, 3, 2), 0x00FF00u);
  EXPECT_EQ(rgb(p, 4, 2), 0u);
  EXPECT_EQ(rgb(p, 2, 3), 0u);
  EXPECT_EQ(rgb(p, 31, 15), 0x00FF00u);
}

TEST_P(GlDeviceTest, ResetKeepsManagedContentsAndResizesTheBackBuffer) {
  Texture* t = texture(2, 2, D3DFMT_A8R8G8B8, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  // Upload through an image surface too, as drawables do.
  std::unique_ptr<Surface> surface;
  ASSERT_EQ(device_->createImageSurface(1, 1, D3DFMT_A8R8G8B8, surface), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(surface->lockRect(locked, nullptr, 0), D3D_OK);
  *static_cast<std::uint32_t*>(locked.bits) = 0xFFFFFF00;
  ASSERT_EQ(surface->unlockRect(), D3D_OK);
  const RECT whole{0, 0, 1, 1};
  const POINT at{1, 1};
  ASSERT_EQ(device_->copyRects(surface.get(), &whole, 1, t, &at), D3D_OK);

  D3DPRESENT_PARAMETERS params;
  params.backBufferWidth = 16;
  params.backBufferHeight = 8;
  ASSERT_EQ(device_->reset(params), D3D_OK);
  DWORD blend = 1;
  device_->getRenderState(D3DRS_ALPHABLENDENABLE, blend);
  EXPECT_EQ(blend, 0u);  // states are back to their defaults
  applyDefaults(16, 8);
  device_->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  clear(0xFF000000);
  ASSERT_EQ(draw(t, {Quad{0, 0, 2, 2}}), D3D_OK);
  const DecodedPicture p = frame();
  EXPECT_EQ(p.width, 16u);
  EXPECT_EQ(p.height, 8u);
  EXPECT_EQ(rgb(p, 0, 0), 0xFF0000u);
  EXPECT_EQ(rgb(p, 1, 0), 0x00FF00u);
  EXPECT_EQ(rgb(p, 0, 1), 0x0000FFu);
  EXPECT_EQ(rgb(p, 1, 1), 0xFFFF00u);
}

// Whatever size the window has, a frame shows the whole picture, scaled to
// fit and centred between black bars (or as it is when it fits). The last
// case is full screen without a window manager: SDL is told (and reports)
// a new size, but the drawable keeps the one it has; the picture must
// follow the drawable, as it really is, not SDL's idea of the window.
TEST_P(GlDeviceTest, AnyWindowSizeShowsTheWholePictureBetweenBars) {
  struct Case {
    int w, h;          // the window as made
    int toldW, toldH;  // what SDL is asked for afterwards (0: nothing)
    RECT picture;      // where the 32 x 16 back buffer lands
  } cases[] = {
      {64, 64, 0, 0, {0, 16, 64, 48}},                     // bars above and below, twice the size
      {96, 16, 0, 0, {32, 0, 64, 16}},                     // bars left and right, as it is
      {kWidth, kHeight, 0, 0, {0, 0, kWidth, kHeight}},    // fits: no bars
      {kWidth, kHeight, 64, 64, {0, 0, kWidth, kHeight}},  // told to grow, stayed the same
  };
  for (const Case& c : cases) {
    open(c.w, c.h);
    if (IsSkipped() || HasFatalFailure()) return;
    if (c.toldW != 0) {
      ASSERT_EQ(device_->present(), D3D_OK);  // a frame before the change, as in a game
      SDL_SetWindowSize(window_, c.toldW, c.toldH);
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    clear(0xFF000000);
    // Red on the left half, green on the right, two blue rows at the bottom.
    ASSERT_EQ(draw(white(), {Quad{0, 0, 16, 14, 0.5f, 0xFFFF0000}, Quad{16, 0, 32, 14, 0.5f, 0xFF00FF00},
                             Quad{0, 14, 32, 16, 0.5f, 0xFF0000FF}}),
              D3D_OK);
    const DecodedPicture p = windowFrame();
    ASSERT_EQ(p.width, static_cast<unsigned>(c.w)) << "SDL says " << w << " x " << h;
    ASSERT_EQ(p.height, static_cast<unsigned>(c.h));
    const RECT& r = c.picture;
    const long scale = (r.right - r.left) / kWidth;
    for (unsigned y = 0; y < p.height; ++y) {
      for (unsigned x = 0; x < p.width; ++x) {
        const long px = static_cast<long>(x);
        const long py = static_cast<long>(y);
        std::uint32_t want = 0;
        if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) {
          const long bx = (px - r.left) / scale;
          const long by = (py - r.top) / scale;
          want = by >= 14 ? 0x0000FF : bx < 16 ? 0xFF0000 : 0x00FF00;
          // Scaled pictures are filtered: where two colours meet they mix.
          if (scale > 1 && (bx == 15 || bx == 16 || by == 13 || by == 14)) continue;
        }
        ASSERT_EQ(rgb(p, x, y), want) << c.w << " x " << c.h << ", pixel " << x << "," << y;
      }
    }
    DeviceStatistics statistics;
    ASSERT_TRUE(deviceStatistics(*device_, statistics));
    EXPECT_EQ(statistics.drawsIntoWindow, c.w == kWidth && c.h == kHeight) << c.w << " x " << c.h;
  }
}

// Managed textures keep no copy of their own: a lock hands out a rectangle
// to fill, whose pixels replace just that rectangle in the driver's copy.
TEST_P(GlDeviceTest, PartialLocksOfManagedTexturesReplaceOnlyTheirRectangle) {
  Texture* t = texture(2, 2, D3DFMT_A8R8G8B8, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
  const RECT corner{1, 1, 2, 2};
  D3DLOCKED_RECT locked;
  ASSERT_EQ(t->lockRect(0, locked, &corner, D3DLOCK_DISCARD), D3D_OK);
  *static_cast<std::uint32_t*>(locked.bits) = 0xFF0000FF;
  ASSERT_EQ(t->unlockRect(0), D3D_OK);
  EXPECT_EQ(t->lockRect(0, locked, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);  // nothing to read
  device_->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  ASSERT_EQ(draw(t, {Quad{0, 0, 2, 2}}), D3D_OK);
  const DecodedPicture p = frame();
  EXPECT_EQ(rgb(p, 0, 0), 0xFF0000u);
  EXPECT_EQ(rgb(p, 1, 0), 0xFF0000u);
  EXPECT_EQ(rgb(p, 0, 1), 0xFF0000u);
  EXPECT_EQ(rgb(p, 1, 1), 0x0000FFu);
}

// An update goes from the caller's rows (pitch apart) to the driver and
// replaces only its rectangle; a system-memory texture keeps what it wrote.
TEST_P(GlDeviceTest, TextureUpdatesReplaceOnlyTheirRectangle) {
  Texture* t = texture(2, 2, D3DFMT_A8R8G8B8, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
  const std::uint32_t column[4] = {0xFF0000FF, 0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF};  // every second word unread
  const RECT right{1, 0, 2, 2};
  ASSERT_EQ(device_->updateTextureRect(t, &right, column, 8), D3D_OK);
  const RECT outside{1, 1, 3, 2};
  EXPECT_EQ(device_->updateTextureRect(t, &outside, column, 8), D3DERR_INVALIDCALL);
  device_->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  ASSERT_EQ(draw(t, {Quad{0, 0, 2, 2}}), D3D_OK);
  const DecodedPicture p = frame();
  EXPECT_EQ(rgb(p, 0, 0), 0xFF0000u);
  EXPECT_EQ(rgb(p, 1, 0), 0x0000FFu);
  EXPECT_EQ(rgb(p, 0, 1), 0xFF0000u);
  EXPECT_EQ(rgb(p, 1, 1), 0x00FF00u);

  std::unique_ptr<Texture> kept;
  ASSERT_EQ(device_->createTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kept), D3D_OK);
  ASSERT_EQ(device_->updateTextureRect(kept.get(), &right, column, 8), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(kept->lockRect(0, locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* row = static_cast<const std::uint8_t*>(locked.bits);
  std::uint32_t texels[2][2];
  for (int y = 0; y < 2; ++y) std::memcpy(texels[y], row + y * locked.pitch, 8);
  EXPECT_EQ(kept->unlockRect(0), D3D_OK);
  EXPECT_EQ(texels[0][0], 0u);
  EXPECT_EQ(texels[0][1], 0xFF0000FFu);
  EXPECT_EQ(texels[1][0], 0u);
  EXPECT_EQ(texels[1][1], 0xFF00FF00u);
}

TEST_P(GlDeviceTest, HiddenWindowLosesTheDeviceUntilReset) {
  EXPECT_EQ(device_->testCooperativeLevel(), D3D_OK);
  SDL_HideWindow(window_);
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN)) GTEST_SKIP() << "driver cannot hide windows";
  EXPECT_EQ(device_->testCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->present(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS params;
  params.backBufferWidth = kWidth;
  params.backBufferHeight = kHeight;
  EXPECT_EQ(device_->reset(params), D3DERR_DEVICELOST);
  SDL_ShowWindow(window_);
  EXPECT_EQ(device_->testCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->present(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->reset(params), D3D_OK);
  EXPECT_EQ(device_->testCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device_->present(), D3D_OK);
}

TEST_P(GlDeviceTest, BadDrawsAndUnknownWindowsAreRefused) {
  Texture* t = white();
  void* p = nullptr;
  ASSERT_EQ(vb_->lock(0, 0, &p, 0), D3D_OK);
  device_->setStreamSource(0, vb_.get(), 24);
  device_->setIndices(ib_.get(), 0);
  device_->setTexture(0, t);
  device_->setVertexShader(KESTRUNE_FVF);
  EXPECT_EQ(device_->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
  ASSERT_EQ(vb_->unlock(), D3D_OK);
  EXPECT_EQ(device_->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1000), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->drawPrimitive(D3DPT_TRIANGLESTRIP, 255, 2), D3DERR_INVALIDCALL);
  std::unique_ptr<Texture> huge;
  EXPECT_EQ(device_->createTexture(1u << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, huge), D3DERR_INVALIDCALL);
  EXPECT_FALSE(requestFrameCapture(static_cast<HWND>(nullptr), "/tmp/never.png"));
}

// A frame the window shows already is not drawn and presented again; any
// change to what it draws, a new texture's pixels or a capture does draw it.
// The area limits draws only: a whole clear still reaches every pixel, a
// null area gives the draws the whole back buffer again, and a frame that
// differs from the shown one only by its area is drawn.
TEST_P(GlDeviceTest, DrawAreaLimitsDrawsButNotClears) {
  Texture* t = white();
  const RECT area{3, 2, 9, 7};
  ASSERT_EQ(device_->setDrawArea(&area), D3D_OK);
  clear(0xFF0000FF);
  ASSERT_EQ(draw(t, {Quad{0, 0, 16, 10, 0.5f, 0xFFFF0000}}), D3D_OK);
  ASSERT_EQ(device_->setDrawArea(nullptr), D3D_OK);
  ASSERT_EQ(draw(t, {Quad{20, 0, 32, 16, 0.5f, 0xFF00FF00}}), D3D_OK);
  const DecodedPicture p = frame();
  for (unsigned y = 0; y < p.height; ++y) {
    for (unsigned x = 0; x < p.width; ++x) {
      std::uint32_t want = 0x0000FF;
      if (x >= 3 && x < 9 && y >= 2 && y < 7) want = 0xFF0000;
      if (x >= 20) want = 0x00FF00;
      ASSERT_EQ(rgb(p, x, y), want) << "pixel " << x << "," << y;
    }
  }

  const auto presentLimited = [&](const RECT* limit) {
    ASSERT_EQ(device_->setDrawArea(limit), D3D_OK);
    clear(0xFF000000);
    ASSERT_EQ(draw(t, {Quad{0, 0, 16, 10, 0.5f, 0xFFFF0000}}), D3D_OK);
    ASSERT_EQ(device_->present(), D3D_OK);
  };
  presentLimited(&area);
  DeviceStatistics before;
  ASSERT_TRUE(deviceStatistics(*device_, before));
  const RECT wider{0, 0, 16, 10};
  presentLimited(&wider);
  DeviceStatistics after;
  ASSERT_TRUE(deviceStatistics(*device_, after));
  EXPECT_EQ(after.framesPresented - before.framesPresented, 1u);
}

TEST_P(GlDeviceTest, AFrameTheWindowShowsAlreadyIsNotDrawnAgain) {
  Texture* t = white();
  device_->present();  // the set-up's clear
  const auto presentQuad = [&](D3DCOLOR colour) {
    clear(0xFF000000);
    EXPECT_EQ(draw(t, {Quad{0, 0, 4, 4, 0.5f, colour}}), D3D_OK);
    EXPECT_EQ(device_->present(), D3D_OK);
  };
  const auto counts = [&] {
    DeviceStatistics statistics;
    EXPECT_TRUE(deviceStatistics(*device_, statistics));
    return std::pair{statistics.framesPresented, statistics.framesRepeated};
  };
  struct Step {
    const char* what;
    std::function<void()> before;
    D3DCOLOR colour;
    bool presented;
  };
  const auto retexel = [&] {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(t->lockRect(0, locked, nullptr, 0), D3D_OK);
    *static_cast<std::uint32_t*>(locked.bits) = 0xFFFFFFFF;  // the same texel, uploaded again
    ASSERT_EQ(t->unlockRect(0), D3D_OK);
  };
  const Step steps[] = {
      {"first", [] {}, 0xFFFF0000, true},
      {"the same", [] {}, 0xFFFF0000, false},
      {"the same again", [] {}, 0xFFFF0000, false},
      {"another colour", [] {}, 0xFF00FF00, true},
      {"its texture uploaded", retexel, 0xFF00FF00, true},
      {"after the upload", [] {}, 0xFF00FF00, false},
      {"a texture made", [&] { white(); }, 0xFF00FF00, true},
  };
  for (const Step& step : steps) {
    step.before();
    const auto [presented, repeated] = counts();
    presentQuad(step.colour);
    const auto [presentedAfter, repeatedAfter] = counts();
    EXPECT_EQ(presentedAfter - presented, step.presented ? 1u : 0u) << step.what;
    EXPECT_EQ(repeatedAfter - repeated, step.presented ? 0u : 1u) << step.what;
  }
  // A capture draws the frame although the window shows it.
  clear(0xFF000000);
  ASSERT_EQ(draw(t, {Quad{0, 0, 4, 4, 0.5f, 0xFF00FF00}}), D3D_OK);
  const DecodedPicture p = frame();
  EXPECT_EQ(rgb(p, 1, 1), 0x00FF00u);
  EXPECT_EQ(rgb(p, 6, 1), 0u);
}

// Frames are drawn as they are presented: a texture changed between two
// draws of one frame still shows its old pixels in the first.
// Screenshots asked for faster than frames come are each written, in order,
// one a present: the second never overwrites the first.
TEST_P(GlDeviceTest, CapturesAskedBeforeAPresentAreWrittenOneAPresentInOrder) {
  const std::string first = testing::TempDir() + "capture_first_" + std::to_string(getpid()) + ".png";
  const std::string second = testing::TempDir() + "capture_second_" + std::to_string(getpid()) + ".png";
  std::remove(first.c_str());
  std::remove(second.c_str());
  clear(0xFFFF0000);
  ASSERT_TRUE(requestFrameCapture(*device_, first));
  ASSERT_TRUE(requestFrameCapture(*device_, second));
  ASSERT_EQ(device_->present(), D3D_OK);
  EXPECT_TRUE(std::ifstream(first).good());
  EXPECT_FALSE(std::ifstream(second).good()) << "one capture a present";
  clear(0xFF0000FF);
  ASSERT_EQ(device_->present(), D3D_OK);
  auto colour = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedPicture p = decodePicture(bytes.data(), bytes.size(), D3DFMT_A8R8G8B8);
    return p.ok ? rgb(p, 0, 0) : 0xDEADBEEFu;
  };
  EXPECT_EQ(colour(first), 0xFF0000u);
  EXPECT_EQ(colour(second), 0x0000FFu);
}

TEST_P(GlDeviceTest, DrawsBeforeATextureChangesSeeItAsItWas) {
  Texture* t = texture(1, 1, D3DFMT_A8R8G8B8, {0xFFFF0000});
  ASSERT_EQ(draw(t, {Quad{0, 0, 4, 4}}), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(t->lockRect(0, locked, nullptr, 0), D3D_OK);
  *static_cast<std::uint32_t*>(locked.bits) = 0xFF0000FF;
  ASSERT_EQ(t->unlockRect(0), D3D_OK);
  ASSERT_EQ(draw(t, {Quad{4, 0, 8, 4}}), D3D_OK);
  const DecodedPicture p = frame();
  EXPECT_EQ(rgb(p, 1, 1), 0xFF0000u);
  EXPECT_EQ(rgb(p, 5, 1), 0x0000FFu);
}

INSTANTIATE_TEST_SUITE_P(Targets, GlDeviceTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "IntoTheWindow" : "Letterboxed";
                         });

}  // namespace

namespace {

// The way the engine gets its device: through the Direct3D object for a
// viewport window of the platform layer.
TEST(GlDeviceForWindow, CreatedForAViewportWindowAndCapturedByHandle) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_TRUE(registerClass(WindowClass{"DeviceTestViewport", nullptr, 0}));
  HWND window =
      createWindow("DeviceTestViewport", "device test", WS_POPUP | WS_VISIBLE, WS_EX_VIEWPORT, 0, 0, 40, 24, nullptr);
  if (!window || !sdlWindow(window)) {
    if (window) destroyWindow(window);
    unregisterClass("DeviceTestViewport");
    GTEST_SKIP() << "no SDL viewport window";
  }
  auto d3d = createDirect3D();
  D3DDISPLAYMODE mode;
  EXPECT_EQ(d3d->getAdapterDisplayMode(mode), D3D_OK);
  EXPECT_EQ(mode.format, D3DFMT_X8R8G8B8);
  D3DPRESENT_PARAMETERS params;  // 0 x 0: the window's size
  params.deviceWindow = window;
  std::unique_ptr<Device> device;
  const HRESULT created = d3d->createDevice(window, D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device);
  if (created == D3D_OK) {
    EXPECT_EQ(params.backBufferWidth, 40u);
    EXPECT_EQ(params.backBufferHeight, 24u);
    ASSERT_EQ(device->clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0), D3D_OK);
    const std::string path = testing::TempDir() + "device_window_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(requestFrameCapture(window, path));
    EXPECT_EQ(device->present(), D3D_OK);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const DecodedPicture p = decodePicture(bytes.data(), bytes.size(), D3DFMT_X8R8G8B8);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.width, 40u);
    std::uint32_t px;
    std::memcpy(&px, p.pixels.data() + (10 * 40 + 30) * 4, 4);
    EXPECT_EQ(px, 0xFF2040C0u);
    std::remove(path.c_str());
    device.reset();
    EXPECT_FALSE(requestFrameCapture(window, path));  // the device is gone
  }
  destroyWindow(window);
  unregisterClass("DeviceTestViewport");
  if (created != D3D_OK) GTEST_SKIP() << "no GL 3.3 context";
}

// What the window showed may be gone after it was exposed: the same frame
// is then drawn and presented again.
TEST(GlDeviceForWindow, AnExposedWindowGetsItsFrameAgain) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_TRUE(registerClass(WindowClass{"DeviceTestExposed", nullptr, 0}));
  HWND window =
      createWindow("DeviceTestExposed", "device test", WS_POPUP | WS_VISIBLE, WS_EX_VIEWPORT, 0, 0, 40, 24, nullptr);
  SDL_Window* sdl = window ? sdlWindow(window) : nullptr;
  std::unique_ptr<Device> device;
  D3DPRESENT_PARAMETERS params;
  params.deviceWindow = window;
  if (sdl) createDirect3D()->createDevice(window, D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device);
  if (!device) {
    if (window) destroyWindow(window);
    unregisterClass("DeviceTestExposed");
    GTEST_SKIP() << "no SDL viewport window or GL 3.3 context";
  }
  const auto presentedAfter = [&](auto&& before) {
    before();
    DeviceStatistics was;
    deviceStatistics(*device, was);
    EXPECT_EQ(device->clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->present(), D3D_OK);
    DeviceStatistics now;
    deviceStatistics(*device, now);
    return now.framesPresented - was.framesPresented;
  };
  const auto pump = [] {
    Message m;
    while (peekMessage(m, true)) dispatchMessage(m);
  };
  EXPECT_EQ(presentedAfter(pump), 1u);
  EXPECT_EQ(presentedAfter(pump), 0u);
  EXPECT_EQ(presentedAfter([&] {
              SDL_Event e{};
              e.type = SDL_WINDOWEVENT;
              e.window.event = SDL_WINDOWEVENT_EXPOSED;
              e.window.windowID = SDL_GetWindowID(sdl);
              SDL_PushEvent(&e);
              pump();
            }),
            1u);
  EXPECT_EQ(presentedAfter(pump), 0u);
  device.reset();
  destroyWindow(window);
  unregisterClass("DeviceTestExposed");
}

}  // namespace
