#include "host/SoftwareRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace brinzel::host {

unsigned softwareRendererThreads(unsigned cores) { return std::clamp(cores, 1u, 3u); }

void chooseSoftwareRendererThreads() {
  // Mesa's llvmpipe reads this when its first context is made; drivers of
  // real GPUs ignore it.
  const std::string threads = std::to_string(softwareRendererThreads(std::thread::hardware_concurrency()));
  setenv("LP_NUM_THREADS", threads.c_str(), 0);
}

}  // namespace brinzel::host
