// Cost of drawing quads on the GL device, by quads per draw call. One
// iteration is one 800 x 600 frame of 4096 textured, blended quads.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "kestrune/platform/Device.h"

using namespace platform;

namespace {

// Each registered batch size (1, 16, 256) divides 4096 evenly, so the draw loop ends exactly on
// this count. A size that didn't would overshoot and make the reported item count too low.
constexpr int kQuadsPerFrame = 4096;

// Packed to 24 bytes: 12 for the position, 4 for the colour, 8 for the texture coordinates. The
// literal 24 in the buffer size and the stream stride must follow any change here.
struct Vertex {
  float x, y, z;
  D3DCOLOR colour;
  float u, v;
};

void drawQuads(benchmark::State& state) {
  const int perCall = static_cast<int>(state.range(0));
  // The final 0 keeps a driver already chosen in the environment; offscreen is only the fallback.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_OPENGL);
  D3DPRESENT_PARAMETERS params;
  params.backBufferWidth = 800;
  params.backBufferHeight = 600;
  std::unique_ptr<Device> device = window ? createGlDevice(window, params) : nullptr;
  if (!device) {
    state.SkipWithError("no GL 3.3 context");
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  {
    // These live in an inner block so that the buffers and the texture are released before
    // device.reset() below.
    std::unique_ptr<VertexBuffer> vb;
    std::unique_ptr<IndexBuffer> ib;
    std::unique_ptr<Texture> texture;
    device->createVertexBuffer(perCall * 4 * 24, D3DUSAGE_WRITEONLY, KESTRUNE_FVF, D3DPOOL_MANAGED, vb);
    device->createIndexBuffer(perCall * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib);
    device->createTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture);
    void* p = nullptr;
    ib->lock(0, 0, &p, 0);
    auto* idx = static_cast<std::uint16_t*>(p);
    for (int q = 0; q < perCall; ++q) {
      const auto b = static_cast<std::uint16_t>(q * 4);
      // Two triangles share the diagonal from corner 0 to corner 2. Quad 1 gives 4, 6, 7 and 4, 5,
      // 6; at 256 quads the highest index is 1023, well within 16 bits.
      const std::uint16_t pattern[6] = {b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3),
                                        b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2)};
      std::memcpy(idx + q * 6, pattern, sizeof pattern);
    }
    ib->unlock();
    D3DLOCKED_RECT locked;
    texture->lockRect(0, locked, nullptr, D3DLOCK_DISCARD);
    // Filling by pitch covers any row padding. Each texel becomes 0x80808080, a half-transparent
    // grey, so blending has work to do.
    std::memset(locked.bits, 0x80, static_cast<std::size_t>(locked.pitch) * 256);
    texture->unlockRect(0);
    device->setRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->setRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->setTransform(D3DTS_PROJECTION, matrixOrthoOffCenterLH(0, 800, 600, 0, 0, 1));
    device->setVertexShader(KESTRUNE_FVF);
    device->setStreamSource(0, vb.get(), 24);
    device->setIndices(ib.get(), 0);
    device->setTexture(0, texture.get());

    // Every other frame clears a step bluer: a frame equal to the one before
    // would not be drawn again.
    D3DCOLOR blue = 0;
    for (auto _ : state) {
      blue ^= 1;
      device->clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | blue, 1.0f, 0);
      for (int drawn = 0; drawn < kQuadsPerFrame; drawn += perCall) {
        // The same vertices are rewritten from offset 0 before each draw, so the measured cost
        // includes filling the buffer as well as the draw call.
        vb->lock(0, 0, &p, 0);
        auto* v = static_cast<Vertex*>(p);
        for (int q = 0; q < perCall; ++q) {
          // 784 is 800 - 16 and 584 is 600 - 16, which keeps each quad inside the frame. Quad 61
          // gives 793 % 784 = 9.
          const float x = static_cast<float>(((drawn + q) * 13) % 784);
          const float y = static_cast<float>(((drawn + q) * 7) % 584);
          *v++ = Vertex{x, y, 0.5f, 0x80FFFFFF, 0, 0};
          *v++ = Vertex{x + 16, y, 0.5f, 0x80FFFFFF, 1, 0};
          *v++ = Vertex{x + 16, y + 16, 0.5f, 0x80FFFFFF, 1, 1};
          *v++ = Vertex{x, y + 16, 0.5f, 0x80FFFFFF, 0, 1};
        }
        vb->unlock();
        device->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(perCall * 4), 0,
                                     static_cast<UINT>(perCall * 2));
      }
      device->present();
    }
    // Counts quads rather than frames, so rates for different batch sizes compare directly.
    state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
  }
  // The device goes before the window it was created on.
  device.reset();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// One frame takes 4096, 256 or 16 draw calls respectively.
BENCHMARK(drawQuads)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
