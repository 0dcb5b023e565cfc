// The GL driver is loaded and unloaded by the window system and keeps a
// little memory per context for good; once unloaded its frames cannot be
// named, so leak reports cannot be suppressed by library. Under the address
// sanitizer this binary ignores leaks from allocations on the main thread
// (memory errors are still caught); the device's memory-only code keeps full
// leak checking in test_device.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

struct IgnoreDriverLeaks {
  IgnoreDriverLeaks() { __lsan_disable(); }
} ignoreDriverLeaks;

}  // namespace
#endif
