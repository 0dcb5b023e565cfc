/*
 * A flag that threads can wait on: once set it stays set until reset, and a successful wait does
 * not clear it.
 */
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "kestrune/platform/Api.h"

namespace platform {

struct Event::Impl {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool signalled = false;
};

Event::Event() : impl(std::make_unique<Impl>()) {}
Event::~Event() = default;

void Event::set() {
  std::lock_guard lock(impl->mutex);
  impl->signalled = true;
  impl->changed.notify_all();
}

void Event::reset() {
  std::lock_guard lock(impl->mutex);
  impl->signalled = false;
}

bool Event::isSet() const {
  std::lock_guard lock(impl->mutex);
  return impl->signalled;
}

// A negative timeout waits without limit and 0 only tests the flag; the timeout is in real time,
// untouched by the time scale.
bool Event::wait(int timeoutMs) const {
  std::unique_lock lock(impl->mutex);
  if (timeoutMs < 0) {
    impl->changed.wait(lock, [this] { return impl->signalled; });
    return true;
  }
  return impl->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return impl->signalled; });
}

}  // namespace platform
