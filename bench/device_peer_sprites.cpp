// Our GL device against two peers, SDL's own renderer and SFML's default
// sf::VertexArray, in one process, on the same sprite list: each iteration
// draws one frame through each (clear, draw, present, finish) and times them
// separately, so the ratio is taken under the same machine load. Ours runs
// in the game's own state and window: depth test on (everything at one
// depth, after a colour and depth clear), bilinear filtering, a window with
// a depth buffer. The peers sample nearest; the sprites are drawn 1:1, so
// the first frames of both are read back and compared pixel for pixel
// ("mismatched_pixels": 0 with one texture; with three, bilinear rounds a
// few thousand pixels next to texels whose blue channel wraps one step
// away). Every other frame clears to a colour one step away (in both), so
// no frame equals the one before: our device would not draw such a frame
// again, and this measures drawing.
//
//   bench_device_peer_sprites                      # offscreen: the SDL peers
//   xvfb-run -a -s "-screen 0 1024x768x24" env SDL_VIDEODRIVER=x11 bench_device_peer_sprites
//                                                  # on X: SFML too (it needs a display)
//   BRINZEL_PEER_DRIVER=opengles2 bench_device_peer_sprites
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/platform/Device.h"
#include "kestrune/platform/DeviceStatistics.h"
#include "kestrune/platform/FrameCapture.h"
#include "kestrune/platform/Picture.h"

#if BRINZEL_BENCH_SFML
#include <SFML/Graphics.hpp>
#endif

using namespace platform;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTextureSide = 64;
constexpr int kSprite = 16;
// Sizes the vertex and index buffers of Ours, and is also where both Ours and SdlPeer split a long
// run of one texture, so the two issue equal batches.
constexpr int kMaxQuadsPerDraw = 4096;  // 16-bit indices: 16,384 vertices

struct Sprite {
  int x, y;     // top-left pixel
  int cell;     // which 16 x 16 cell of its texture
  int texture;  // 0..2
};

// 24 bytes with no padding, matching the stride given to setStreamSource and the size used for the
// vertex buffer.
struct Vertex {
  float x, y, z;
  D3DCOLOR colour;
  float u, v;
};

// Builds the same list on each call with equal arguments, because the seed is fixed. Runs of
// switchEvery sprites share a texture: with 64 and three textures, sprites 0 to 63 use texture 0,
// 64 to 127 use texture 1, and 192 starts again at 0.
std::vector<Sprite> spriteList(int count, int textures, int switchEvery) {
  std::vector<Sprite> sprites;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of a generator that wraps at a power of two repeat quickly; the lowest one here
    // merely alternates. Shifting them out keeps the % 16 below from showing a short cycle.
    return seed >> 8;
  };
  for (int i = 0; i < count; ++i) {
    // The remainder is at most 783, so the right edge of a sprite stays within 799 and nothing is
    // clipped. The same holds for y with 583 and 599.
    const int x = static_cast<int>(next() % (kWidth - kSprite));
    const int y = static_cast<int>(next() % (kHeight - kSprite));
    // The test on textures comes before the division, which is what lets callers with one texture
    // pass 0 for switchEvery.
    sprites.push_back({x, y, static_cast<int>(next() % 16), textures > 1 ? (i / switchEvery) % textures : 0});
  }
  return sprites;
}

// Texels of texture t: each 16 x 16 cell its own colour, half transparent
// in a checker so blending is exercised.
std::vector<std::uint32_t> texels(int t) {
  std::vector<std::uint32_t> out(kTextureSide * kTextureSide);
  for (int y = 0; y < kTextureSide; ++y) {
    for (int x = 0; x < kTextureSide; ++x) {
      // Cells are numbered row by row, four to a row: x = 20, y = 35 lies in row 2, column 1, so
      // cell 9. The frame functions split the number the same way with / 4 and % 4.
      const int cell = (y / kSprite) * 4 + x / kSprite;
      const std::uint32_t alpha = ((x / 4 + y / 4) & 1) ? 0xFFu : 0x80u;
      // The mask wraps large sums: cell 15 of texture 2 gives 40 + 195 + 140 = 375, stored as 119.
      const std::uint32_t r = static_cast<std::uint32_t>(40 + cell * 13 + t * 70) & 0xFF;
      const std::uint32_t g = static_cast<std::uint32_t>(200 - cell * 11 + t * 30) & 0xFF;
      // Blue climbs by 4 per texel. In texture 0 it ends at 252 and never wraps; in texture 1 it
      // goes from 254 at x = 51 to 2 at x = 52, the kind of jump that bilinear rounding can make
      // visible.
      const std::uint32_t b = static_cast<std::uint32_t>(x * 4 + t * 50) & 0xFF;
      out[y * kTextureSide + x] = alpha << 24 | r << 16 | g << 8 | b;
    }
  }
  return out;
}

// The game's window has a 24-bit depth buffer; BRINZEL_PEER_DEPTH_BITS=0
// shows what the same frames cost in a window without one, where llvmpipe
// takes its rectangle rasteriser (as for SFML's window).
int depthBits() {
  const char* bits = std::getenv("BRINZEL_PEER_DEPTH_BITS");
  // Text that does not start with a number reads as 0, which asks for no depth buffer.
  return bits != nullptr ? std::atoi(bits) : 24;
}

double elapsedUs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

// ---- ours -------------------------------------------------------------------

class Ours {
public:
  // Creates window, device, buffers and textures, then sets the state that stays in force for all
  // frames. On false, whatever was already made remains in the members, and close() must still be
  // called.
  bool open() {
    // Attributes are global to SDL and are read when a window or context is created, so they are
    // cleared and set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    // As the game's window is made.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits());
    window_ = SDL_CreateWindow("ours", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    if (!window_) return false;
    D3DPRESENT_PARAMETERS params;
    params.backBufferWidth = kWidth;
    params.backBufferHeight = kHeight;
    params.presentationInterval = 0x80000000u;  // immediate: the peer does not wait either
    device_ = createGlDevice(window_, params);
    if (!device_) return false;
    device_->createVertexBuffer(kMaxQuadsPerDraw * 4 * 24, D3DUSAGE_WRITEONLY, KESTRUNE_FVF, D3DPOOL_MANAGED, vb_);
    device_->createIndexBuffer(kMaxQuadsPerDraw * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib_);
    void* p = nullptr;
    ib_->lock(0, 0, &p, 0);
    auto* idx = static_cast<std::uint16_t*>(p);
    for (int q = 0; q < kMaxQuadsPerDraw; ++q) {
      const auto b = static_cast<std::uint16_t>(q * 4);
      // Corners run clockwise from the top left, and the order is the same for each quad. The
      // indices are therefore written once here and reused by all draws; only the vertices change.
      const std::uint16_t pattern[6] = {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                        b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
      std::memcpy(idx + q * 6, pattern, sizeof pattern);
    }
    ib_->unlock();
    for (int t = 0; t < 3; ++t) {
      std::unique_ptr<Texture> texture;
      device_->createTexture(kTextureSide, kTextureSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture);
      D3DLOCKED_RECT locked;
      texture->lockRect(0, locked, nullptr, 0);
      const std::vector<std::uint32_t> data = texels(t);
      // Copied row by row because the locked pitch may be wider than the 256 bytes of a source
      // row.
      for (int y = 0; y < kTextureSide; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch, data.data() + y * kTextureSide,
                    kTextureSide * 4);
      texture->unlockRect(0);
      textures_.push_back(std::move(texture));
    }
    // The game's own states (Viewport::applyGameState).
    device_->setRenderState(D3DRS_LIGHTING, 0);
    // Sprites all lie at z = 0.5, so overlapping ones meet at equal depth. A depth comparison that
    // rejected equal values would drop the later sprite and break the match with the peers.
    device_->setRenderState(D3DRS_ZENABLE, 1);
    device_->setTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device_->setTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    // Clamping stops the linear filter from blending in texels from the opposite edge for cells on
    // the border of the texture.
    device_->setTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->setTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device_->setRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->setRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The vertices are opaque white, so modulating leaves the texel's own alpha in charge of the
    // blend.
    device_->setTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->setTransform(D3DTS_PROJECTION, matrixOrthoOffCenterLH(0, kWidth, kHeight, 0, 0, 1));
    device_->setVertexShader(KESTRUNE_FVF);
    device_->setStreamSource(0, vb_.get(), 24);
    device_->setIndices(ib_.get(), 0);
    return true;
  }

  // Releases buffers and textures first, then the device, then the window beneath it. Each step
  // accepts a member that was never set, so this also cleans up after a failed open().
  void close() {
    vb_.reset();
    ib_.reset();
    textures_.clear();
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  // One frame; the time until the GL work is done.
  double frame(const std::vector<Sprite>& sprites, int blue = 0) {
    // Another context may have been made current behind SDL's back (SFML's).
    SDL_GL_MakeCurrent(window_, nullptr);
    // The clock starts after the context switch, which exists only because two renderers share the
    // process and is not part of drawing a frame.
    const auto start = std::chrono::steady_clock::now();
    device_->clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u | static_cast<D3DCOLOR>(blue), 1.0f, 0);
    std::size_t i = 0;
    // Each pass draws one run of sprites with the same texture, cut at kMaxQuadsPerDraw, and list
    // order is kept because blending depends on it. 20,000 sprites on one texture take five draws:
    // four of 4096 and one of 3616.
    while (i < sprites.size()) {
      const int texture = sprites[i].texture;
      void* p = nullptr;
      // Each batch starts again at offset 0 and needs nothing of the previous one, which the
      // discard flag tells the device.
      vb_->lock(0, 0, &p, D3DLOCK_DISCARD);
      auto* v = static_cast<Vertex*>(p);
      int quads = 0;
      while (i < sprites.size() && sprites[i].texture == texture && quads < kMaxQuadsPerDraw) {
        const Sprite& s = sprites[i];
        // The engine's pixel centres lie on integers, SDL's on half-integers.
        const float x0 = static_cast<float>(s.x) - 0.5f;
        const float y0 = static_cast<float>(s.y) - 0.5f;
        // Column and row as quarters of the texture: cell 6 is column 2, row 1, so u0 = 0.5 and v0
        // = 0.25.
        const float u0 = static_cast<float>(s.cell % 4) / 4.0f;
        const float v0 = static_cast<float>(s.cell / 4) / 4.0f;
        *v++ = Vertex{x0, y0, 0.5f, 0xFFFFFFFF, u0, v0};
        *v++ = Vertex{x0 + kSprite, y0, 0.5f, 0xFFFFFFFF, u0 + 0.25f, v0};
        *v++ = Vertex{x0 + kSprite, y0 + kSprite, 0.5f, 0xFFFFFFFF, u0 + 0.25f, v0 + 0.25f};
        *v++ = Vertex{x0, y0 + kSprite, 0.5f, 0xFFFFFFFF, u0, v0 + 0.25f};
        ++quads;
        ++i;
      }
      vb_->unlock();
      device_->setTexture(0, textures_[static_cast<std::size_t>(texture)].get());
      device_->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(quads * 4), 0,
                                    static_cast<UINT>(quads * 2));
    }
    // Has to come before present(), since that is when the capture is written.
    if (capture_) requestFrameCapture(*device_, capturePath());
    device_->present();
    // Waits for the GL to complete the queued work; without it the time would cover little more
    // than submitting the commands.
    glFinish();
    // Taken before readCapture(), so reading and decoding the picture is not counted.
    const double us = elapsedUs(start);
    if (capture_) readCapture();
    return us;
  }

  // Holds the last captured frame, row by row from the top, as 0xAARRGGBB. Setting capture_
  // requests a capture of the next frame only; reading it back clears the flag.
  std::vector<std::uint32_t> pixels;
  bool capture_ = false;

private:
  // The process id keeps benchmarks running at the same time from overwriting each other's
  // capture.
  static std::string capturePath() { return "/tmp/bench_device_peer_sprites_" + std::to_string(getpid()) + ".png"; }

  // The frame as the device's own capture wrote it at present.
  void readCapture() {
    capture_ = false;
    // Full size and zeroed first, so a capture that cannot be read or decoded is compared as a
    // black frame instead of shortening the comparison.
    pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    std::ifstream in(capturePath(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(capturePath().c_str());
    const DecodedPicture picture = decodePicture(bytes.data(), bytes.size(), D3DFMT_A8R8G8B8);
    // The picture must be exactly 800 x 600 at 4 bytes a pixel, 1,920,000 bytes, or the copy would
    // not fit the buffer.
    if (picture.ok && picture.pixels.size() == pixels.size() * 4)
      std::memcpy(pixels.data(), picture.pixels.data(), picture.pixels.size());
  }

  // A raw pointer that only close() destroys. The members after it are destroyed in reverse order,
  // so textures and buffers go before the device even then.
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Device> device_;
  std::unique_ptr<VertexBuffer> vb_;
  std::unique_ptr<IndexBuffer> ib_;
  std::vector<std::unique_ptr<Texture>> textures_;
};

// ---- the peers -----------------------------------------------------------------

class Peer {
public:
  // Peers are owned through a pointer to this base, so the destructor has to be virtual. The order
  // of calls is open(), any number of frame() calls, then close(), which is also due after a
  // failed open().
  virtual ~Peer() = default;
  virtual bool open(const char* driver) = 0;
  virtual void close() = 0;
  // Returns microseconds from the clear until the GL has finished. A default argument is taken
  // from the static type of the object, so the overrides repeat the same 0.
  virtual double frame(const std::vector<Sprite>& sprites, int blue = 0) = 0;
  std::vector<std::uint32_t> pixels;
  bool capture_ = false;
};

class SdlPeer final : public Peer {
public:
  bool open(const char* driver) override {
    // Ours sets a 3.3 core profile through these global attributes; the reset keeps a previous
    // benchmark's choice from leaking into this window.
    SDL_GL_ResetAttributes();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    // SDL leaves batching off by default when a driver is named by hint, as on the line above, so
    // it is requested explicitly to let the peer run at its best.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    window_ = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    // The driver hint is only a preference and SDL may fall back to another renderer. Failing here
    // prevents figures from being reported under the wrong driver's name.
    if (std::strcmp(info.name, driver) != 0) return false;
    for (int t = 0; t < 3; ++t) {
      SDL_Texture* texture =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTextureSide, kTextureSide);
      const std::vector<std::uint32_t> data = texels(t);
      SDL_UpdateTexture(texture, nullptr, data.data(), kTextureSide * 4);
      // Blends by source alpha and its inverse, the same colour equation that Ours sets through
      // its render states.
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
      textures_.push_back(texture);
    }
    return true;
  }

  void close() override {
    // Textures belong to the renderer and the renderer to the window, so they are destroyed in
    // that order.
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    textures_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  double frame(const std::vector<Sprite>& sprites, int blue = 0) override {
    const auto start = std::chrono::steady_clock::now();
    SDL_SetRenderDrawColor(renderer_, 0, 0, static_cast<Uint8>(blue), 255);
    SDL_RenderClear(renderer_);
    std::size_t i = 0;
    while (i < sprites.size()) {
      const int texture = sprites[i].texture;
      // Clearing keeps the capacity, so once the vectors have grown, later batches and frames do
      // not allocate inside the timed part.
      vertices_.clear();
      indices_.clear();
      int quads = 0;
      while (i < sprites.size() && sprites[i].texture == texture && quads < kMaxQuadsPerDraw) {
        const Sprite& s = sprites[i];
        const float x0 = static_cast<float>(s.x);
        const float y0 = static_cast<float>(s.y);
        const float u0 = static_cast<float>(s.cell % 4) / 4.0f;
        const float v0 = static_cast<float>(s.cell / 4) / 4.0f;
        const SDL_Color white{255, 255, 255, 255};
        // Indices count from the start of this batch, as the vectors were just cleared: the second
        // quad adds 4, 5, 6, 4, 6, 7.
        const int b = quads * 4;
        vertices_.push_back({{x0, y0}, white, {u0, v0}});
        vertices_.push_back({{x0 + kSprite, y0}, white, {u0 + 0.25f, v0}});
        vertices_.push_back({{x0 + kSprite, y0 + kSprite}, white, {u0 + 0.25f, v0 + 0.25f}});
        vertices_.push_back({{x0, y0 + kSprite}, white, {u0, v0 + 0.25f}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(b + k);
        ++quads;
        ++i;
      }
      SDL_RenderGeometry(renderer_, textures_[static_cast<std::size_t>(texture)], vertices_.data(),
                         static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
    }
    // Read before presenting, because the back buffer's contents are not guaranteed afterwards.
    if (capture_) {
      pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4);
      capture_ = false;
    }
    SDL_RenderPresent(renderer_);
    SDL_RenderFlush(renderer_);
    glFinish();  // the renderer's GL context is current on this thread
    return elapsedUs(start);
  }

private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

#if BRINZEL_BENCH_SFML
// SFML's default: an sf::VertexArray of quads per texture, alpha blending,
// nearest sampling, a window without a depth buffer.
class SfmlPeer final : public Peer {
public:
  bool open(const char*) override {
    // Checked up front so that a run without a display is reported as skipped before SFML tries to
    // connect.
    if (std::getenv("DISPLAY") == nullptr) return false;  // SFML needs an X display
    window_ = std::make_unique<sf::RenderWindow>(sf::VideoMode(kWidth, kHeight), "sfml", sf::Style::None);
    if (!window_->isOpen()) return false;
    for (int t = 0; t < 3; ++t) {
      std::vector<std::uint8_t> rgba;
      // SFML takes bytes in the order red, green, blue, alpha, while the texels are packed as
      // 0xAARRGGBB: 0x8028C800 becomes 28, C8, 00, 80.
      for (std::uint32_t p : texels(t)) {
        rgba.push_back(static_cast<std::uint8_t>(p >> 16));
        rgba.push_back(static_cast<std::uint8_t>(p >> 8));
        rgba.push_back(static_cast<std::uint8_t>(p));
        rgba.push_back(static_cast<std::uint8_t>(p >> 24));
      }
      auto texture = std::make_unique<sf::Texture>();
      if (!texture->create(kTextureSide, kTextureSide)) return false;
      texture->update(rgba.data());
      textures_.push_back(std::move(texture));
    }
    return true;
  }

  void close() override {
    // Textures are released while the window still exists.
    textures_.clear();
    window_.reset();
  }

  double frame(const std::vector<Sprite>& sprites, int blue = 0) override {
    // SFML keeps its own idea of the current context: make it look again.
    window_->setActive(false);
    window_->setActive(true);
    // As in Ours, the context switch above stays outside the measured time.
    const auto start = std::chrono::steady_clock::now();
    window_->clear(sf::Color(0, 0, static_cast<sf::Uint8>(blue)));
    std::size_t i = 0;
    while (i < sprites.size()) {
      const int texture = sprites[i].texture;
      vertices_.clear();
      // No cap on the run length is needed here: quads in a vertex array use no 16-bit indices, so
      // one texture's run goes out in a single draw.
      while (i < sprites.size() && sprites[i].texture == texture) {
        const Sprite& s = sprites[i];
        const float x0 = static_cast<float>(s.x);
        const float y0 = static_cast<float>(s.y);
        // SFML's texture coordinates are in pixels by default, not fractions. The operators apply
        // left to right, so cell 6 gives 6 % 4 * 16 = 32 here and 6 / 4 * 16 = 16 for v0.
        const float u0 = static_cast<float>(s.cell % 4 * kSprite);
        const float v0 = static_cast<float>(s.cell / 4 * kSprite);
        const float k = static_cast<float>(kSprite);
        vertices_.append(sf::Vertex({x0, y0}, sf::Color::White, {u0, v0}));
        vertices_.append(sf::Vertex({x0 + k, y0}, sf::Color::White, {u0 + k, v0}));
        vertices_.append(sf::Vertex({x0 + k, y0 + k}, sf::Color::White, {u0 + k, v0 + k}));
        vertices_.append(sf::Vertex({x0, y0 + k}, sf::Color::White, {u0, v0 + k}));
        ++i;
      }
      sf::RenderStates states;
      states.texture = textures_[static_cast<std::size_t>(texture)].get();
      window_->draw(vertices_, states);
    }
    if (capture_) {
      // Copies the window into a texture and then into an image, before display() swaps the
      // buffers. The loop below repacks its RGBA bytes as 0xAARRGGBB so that they compare directly
      // with the pixels of Ours.
      sf::Texture shot;
      shot.create(kWidth, kHeight);
      shot.update(*window_);
      const sf::Image image = shot.copyToImage();
      const sf::Uint8* p = image.getPixelsPtr();
      pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
      for (std::size_t k = 0; k < pixels.size(); ++k, p += 4)
        pixels[k] = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                    static_cast<std::uint32_t>(p[1]) << 8 | p[2];
      capture_ = false;
    }
    window_->display();
    glFinish();
    return elapsedUs(start);
  }

private:
  std::unique_ptr<sf::RenderWindow> window_;
  std::vector<std::unique_ptr<sf::Texture>> textures_;
  sf::VertexArray vertices_{sf::Quads};
};
#endif

// Any name but "sfml" is taken as an SDL render driver and is checked later, in SdlPeer::open().
std::unique_ptr<Peer> makePeer(const char* driver) {
  if (std::strcmp(driver, "sfml") != 0) return std::make_unique<SdlPeer>();
#if BRINZEL_BENCH_SFML
  return std::make_unique<SfmlPeer>();
#else
  // A build without SFML still registers its benchmarks; the null makes compareBoth() report them
  // as skipped.
  return nullptr;
#endif
}

// Opens the peer and Ours, compares one captured frame of each, then times them in turn. The
// benchmark library may call this several times while it settles on an iteration count, so each
// call sets up and tears down everything itself.
void compareBoth(benchmark::State& state, const char* driver, int count, int textures, int switchEvery) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  // When set, limits the run to the one peer of that name; the others are skipped with an error
  // message.
  const char* only = std::getenv("BRINZEL_PEER_DRIVER");
  Ours ours;
  std::unique_ptr<Peer> made = makePeer(driver);
  // Each window's context is made current by its own frame calls.
  const bool opened =
      made != nullptr && (only == nullptr || std::strcmp(only, driver) == 0) && made->open(driver) && ours.open();
  // The conditions above stop at the first failure, so Ours is not opened if the peer could not
  // be. Both are still closed at the end.
  if (!opened) {
    state.SkipWithError((std::string("cannot open ours or the peer ") + driver).c_str());
  } else {
    Peer& peer = *made;
    const std::vector<Sprite> sprites = spriteList(count, textures, switchEvery);
    // The captured frames use blue = 0 and the timed loop begins with 1, so the first timed frame
    // already differs from the one before it. Their times are discarded, which keeps the capture
    // work out of the results.
    ours.capture_ = true;
    peer.capture_ = true;
    ours.frame(sprites);
    peer.frame(sprites);
    // Only the colour channels are compared; the mask drops alpha, which the renderers may leave
    // different in the back buffer.
    std::size_t mismatched = 0;
    for (std::size_t i = 0; i < ours.pixels.size() && i < peer.pixels.size(); ++i)
      if ((ours.pixels[i] & 0xFFFFFF) != (peer.pixels[i] & 0xFFFFFF)) ++mismatched;
    double oursUs = 0;
    double peerUs = 0;
    int blue = 0;
    for (auto _ : state) {
      blue ^= 1;
      // Both draw within the same iteration, so a change in machine load affects both sums alike.
      oursUs += ours.frame(sprites, blue);
      peerUs += peer.frame(sprites, blue);
    }
    const double frames = static_cast<double>(state.iterations());
    // An empty frame has no sprites to divide by, so it reports only the per-frame figures.
    if (count > 0) {
      state.counters["ours_us_per_sprite"] = oursUs / frames / count;
      state.counters["peer_us_per_sprite"] = peerUs / frames / count;
    }
    state.counters["ours_ms_per_frame"] = oursUs / frames / 1000.0;
    state.counters["peer_ms_per_frame"] = peerUs / frames / 1000.0;
    // Below 1 means Ours took less time: 900 against 1200 microseconds gives 0.75.
    state.counters["ratio"] = peerUs > 0 ? oursUs / peerUs : 0;
    state.counters["mismatched_pixels"] = static_cast<double>(mismatched);
  }
  // Windows and contexts have to go before the video subsystem is shut down.
  ours.close();
  if (made) made->close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void sprites2000OneAtlas(benchmark::State& state, const char* driver) { compareBoth(state, driver, 2000, 1, 0); }
void sprites10000ThreeTextures(benchmark::State& state, const char* driver) {
  // Runs of 64 make 157 draws per frame: 156 full ones and a last one of 16 sprites. This weighs
  // texture switches, where the single-atlas cases weigh vertex throughput.
  compareBoth(state, driver, 10000, 3, 64);
}
void sprites20000OneAtlas(benchmark::State& state, const char* driver) { compareBoth(state, driver, 20000, 1, 0); }
// With no sprites, what remains is the fixed cost of a frame: clear, present and finish.
void emptyFrame(benchmark::State& state, const char* driver) { compareBoth(state, driver, 0, 1, 0); }

// The second argument becomes part of the benchmark's name and the string is passed on as the
// driver. Each case runs for at least two seconds to steady the averages.
BENCHMARK_CAPTURE(sprites2000OneAtlas, opengl, "opengl")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(sprites2000OneAtlas, opengles2, "opengles2")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(sprites10000ThreeTextures, opengl, "opengl")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(sprites10000ThreeTextures, opengles2, "opengles2")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(sprites2000OneAtlas, sfml, "sfml")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(sprites10000ThreeTextures, sfml, "sfml")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(sprites20000OneAtlas, sfml, "sfml")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(sprites20000OneAtlas, opengl, "opengl")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(emptyFrame, sfml, "sfml")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(emptyFrame, opengl, "opengl")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(emptyFrame, opengles2, "opengles2")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
