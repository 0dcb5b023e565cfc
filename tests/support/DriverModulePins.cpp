// Graphics and audio drivers are loaded and unloaded behind our back (SDL
// opens libEGL and the sound back ends with dlopen, Mesa opens its DRI
// module), and some of them keep a block or two per process for good. Once
// such a module is unloaded, the leak report can no longer name it, so no
// suppression can match its blocks, and one driver update is enough to fail
// the sanitizer run. Under the address sanitizer every test binary therefore
// loads these modules once at start with RTLD_NODELETE: they stay mapped until
// exit, their frames keep their names, and tests/lsan.supp suppresses exactly
// those modules. Our own leaks still fail the run. The sanitizer build links
// this into every test binary; no other build does.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#ifndef BRINZEL_DRI_DRIVER_DIR
#define BRINZEL_DRI_DRIVER_DIR ""
#endif

namespace {

void pin(const std::string& module) {
  // A module that is missing on this machine is simply not pinned: nothing
  // can load it later either.
  dlopen(module.c_str(), RTLD_LAZY | RTLD_NODELETE);
}

std::string driverDir() {
  // Mesa's loader honours the first entry of this variable before its own.
  if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"); path && *path) {
    std::string dirs(path);
    return dirs.substr(0, dirs.find(':'));
  }
  return BRINZEL_DRI_DRIVER_DIR;
}

struct DriverModulePins {
  DriverModulePins() {
    // The GL path SDL takes: the dispatch libraries, Mesa's vendor
    // libraries, and the software rasterizer they open.
    for (const char* module : {"libEGL.so.1", "libGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0"}) {
      pin(module);
    }
    if (const std::string dir = driverDir(); !dir.empty()) {
      for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"}) {
        pin(dir + "/" + driver);
      }
    }
    // The sound back ends SDL may open.
    for (const char* module : {"libasound.so.2", "libpulse.so.0"}) {
      pin(module);
    }
  }
} driverModulePins;

}  // namespace
