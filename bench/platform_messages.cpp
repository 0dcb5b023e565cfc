// Cost of the message system on the paths the game uses every frame
// (post and peek on the game thread) and per download notification (a
// blocking send from another thread).
#include <benchmark/benchmark.h>

#include <atomic>

#include "kestrune/platform/Api.h"

using namespace platform;

namespace {

LRESULT countingProcedure(HWND, UINT, WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam + 1); }

struct BenchClass {
  BenchClass() { registerClass(WindowClass{"benchMessages", &countingProcedure, 0}); }
  ~BenchClass() { unregisterClass("benchMessages"); }
};

void postAndPeek(benchmark::State& state) {
  BenchClass cls;
  HWND w = createWindow("benchMessages", "", 0, 0, 0, 0, 0, 0, nullptr);
  Message m;
  for (auto _ : state) {
    postMessage(w, WM_USER, 1, 0);
    peekMessage(m, true);
    benchmark::DoNotOptimize(dispatchMessage(m));
  }
  destroyWindow(w);
}
BENCHMARK(postAndPeek);

void crossThreadSend(benchmark::State& state) {
  BenchClass cls;
  std::atomic<HWND> window{nullptr};
  Event ready;
  OsThread pump([&] {
    window = createWindow("benchMessages", "", 0, 0, 0, 0, 0, 0, nullptr);
    ready.set();
    Message m;
    while (getMessage(m)) dispatchMessage(m);
  });
  ready.wait(-1);
  for (auto _ : state) benchmark::DoNotOptimize(sendMessage(window, WM_USER, 1, 0));
  postQuit(pump.id(), 0);
  pump.join(-1);
}
BENCHMARK(crossThreadSend);

}  // namespace
