#include "host/QuietAlsa.h"

#include <dlfcn.h>

namespace brinzel::host {
namespace {

// ALSA's error handler: file, line, function, error number, printf format.
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

void ignore(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool quietAlsa() {
  // SDL loads the same library by this name later and gets this instance,
  // so the handler set here is the one it sees. Never unloaded.
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NODELETE);
  if (library == nullptr) return false;
  auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
  return set != nullptr && set(&ignore) == 0;
}

}  // namespace brinzel::host
