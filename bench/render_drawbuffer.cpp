// Cost of batching: addQuad plus flush per quad on the recording and the GL
// device, and one frame of 2,000 mixed sprites from three atlas pages.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "kestrune/platform/Api.h"
#include "kestrune/platform/Device.h"
#include "support/RecordingDevice.h"
#include "render/DrawBuffer.h"
#include "render/TextureRepository.h"

using namespace kestrune;
using namespace platform;

namespace {

// Index i walks a grid 800 wide and 600 high, one pixel per step: i = 1700 gives x = 1700 % 800 =
// 100 and y = 1700 / 800 = 2. The quads are 16 by 16, so neighbours overlap heavily. The quad
// borrows the texture pointer, which must outlive its use.
Quad sampleQuad(Texture* texture, int i) {
  Quad q;
  q.texture = texture;
  const float x = static_cast<float>(i % 800);
  const float y = static_cast<float>((i / 800) % 600);
  q.vertices[0] = {x, y, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
  q.vertices[1] = {x + 16, y, 0.5f, 0xFFFFFFFFu, 1.0f, 0.0f};
  q.vertices[2] = {x + 16, y + 16, 0.5f, 0xFFFFFFFFu, 1.0f, 1.0f};
  q.vertices[3] = {x, y + 16, 0.5f, 0xFFFFFFFFu, 0.0f, 1.0f};
  return q;
}

// Shared by both devices: the caller passes the recorder as a second pointer when there is a
// record to clear between passes, or null for the GL device.
void runQuads(benchmark::State& state, Device& device, RecordingDevice* recording) {
  // Declared ahead of the buffer, so it is destroyed after the buffer that was handed its pointer.
  std::unique_ptr<Texture> texture;
  device.createTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture);
  DrawBuffer buffer(device);
  const int quads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < quads; ++i) buffer.addQuad(sampleQuad(texture.get(), i));
    buffer.flush();
    if (recording) {
      state.PauseTiming();
      recording->clearRecord();  // keep the recorder's memory flat
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * quads);
  // The buffer lives through all the iterations, so its flush total is divided by their number to
  // give a figure per pass.
  state.counters["draw_calls"] =
      benchmark::Counter(static_cast<double>(buffer.flushCount()) / static_cast<double>(state.iterations()));
}

void BM_AddQuadFlush_Recording(benchmark::State& state) {
  RecordingDevice device;
  runQuads(state, device, &device);
}
BENCHMARK(BM_AddQuadFlush_Recording)->Arg(256)->Arg(2000);

void BM_AddQuadFlush_Gl(benchmark::State& state) {
  // The final 0 keeps a value already in the environment, so a caller can still choose another
  // video driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowClass windowClass;
  windowClass.name = "bench render";
  registerClass(windowClass);
  HWND window = createWindow(windowClass.name, "bench", WS_POPUP, WS_EX_VIEWPORT, 0, 0, 800, 600, nullptr);
  D3DPRESENT_PARAMETERS params;
  params.backBufferWidth = 800;
  params.backBufferHeight = 600;
  params.deviceWindow = window;
  std::unique_ptr<Device> device = window ? createGlDevice(window, params) : nullptr;
  if (!device) {
    state.SkipWithError("no GL context");
    for (auto _ : state) {
    }
  } else {
    runQuads(state, *device, nullptr);
  }
  // The device was created on the window, so it goes first, then the window, then the window's
  // class.
  device.reset();
  if (window) destroyWindow(window);
  unregisterClass(windowClass.name);
}
BENCHMARK(BM_AddQuadFlush_Gl)->Arg(256)->Arg(2000);

// 2,000 sprites, each from one of three pages, drawn in a scene-like order:
// mostly runs from the same page with occasional switches.
void BM_MixedFrame(benchmark::State& state) {
  RecordingDevice device;
  TextureRepository repository(device);
  std::vector<int> ids[3];
  std::vector<std::uint32_t> pixels(32 * 32, 0xFFFFFFFFu);
  for (int group = 0; group < 3; ++group)
    for (int i = 0; i < 40; ++i)
      ids[group].push_back(repository.addBitmap(true, 32, pixels.data(), 32, 0, 0, 0, 0, false, group + 1));
  repository.build();
  DrawBuffer buffer(device);
  // A fixed seed repeats the same page sequence on every run with the same C library.
  std::srand(3);
  std::vector<const Quad*> frame;
  int page = 0;
  for (int i = 0; i < 2000; ++i) {
    // One sprite in 16 draws a new page, and a third of those draws pick the current one again, so
    // the page really changes about once in 24 sprites, some 83 times a frame.
    if (std::rand() % 16 == 0) page = std::rand() % 3;
    // Pointers into the repository are gathered before timing starts, so the loop measures
    // batching without the lookups. The index wraps at 40 bitmaps: i = 85 takes bitmap 5 of the
    // current page.
    frame.push_back(&repository.quadFor(ids[page][static_cast<std::size_t>(i) % ids[page].size()]));
  }
  for (auto _ : state) {
    for (const Quad* q : frame) buffer.addQuad(*q);
    buffer.flush();
    state.PauseTiming();
    device.clearRecord();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  state.counters["draw_calls_per_frame"] =
      benchmark::Counter(static_cast<double>(buffer.flushCount()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MixedFrame);

}  // namespace
