#include <dlfcn.h>

#include "kestrune/platform/Api.h"

namespace platform {

SharedLibrary::~SharedLibrary() { close(); }

bool SharedLibrary::open(const std::string& absolutePath) {
  close();
  // A relative name would be searched for along the loader's path, so what
  // gets loaded would depend on the environment.
  if (absolutePath.empty() || absolutePath.front() != '/') {
    error = "refusing to load a library by relative path: \"" + absolutePath + "\"";
    return false;
  }
  handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : "dlopen failed";
    return false;
  }
  error.clear();
  return true;
}

void SharedLibrary::close() {
  if (handle != nullptr) {
    dlclose(handle);
    handle = nullptr;
  }
}

void* SharedLibrary::symbol(const std::string& name) const {
  if (handle == nullptr) return nullptr;
  return dlsym(handle, name.c_str());
}

}  // namespace platform
