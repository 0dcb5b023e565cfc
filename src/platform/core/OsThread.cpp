#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>

#include "PlatformState.h"

namespace platform {

// Shared with the running thread: its queue outlives the join.
struct OsThreadShared {
  std::function<void()> body;
  std::shared_ptr<ThreadQueue> queue;
  bool finished = false;  // guarded by the platform mutex
};

struct OsThread::Impl {
  std::shared_ptr<OsThreadShared> shared;
  std::thread thread;
};

namespace {

void runBody(const std::shared_ptr<OsThreadShared>& shared) {
  adoptQueue(shared->queue);
  try {
    shared->body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "thread ended by an exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "thread ended by an unknown exception\n");
  }
  shared->body = nullptr;
  // End the queue before saying finished, so no sender is left waiting.
  endCurrentThread();
  std::lock_guard lock(state().mutex);
  shared->finished = true;
  state().changed.notify_all();
}

}  // namespace

OsThread::OsThread(std::function<void()> body) : impl(std::make_unique<Impl>()) {
  impl->shared = std::make_shared<OsThreadShared>();
  impl->shared->body = std::move(body);
  impl->shared->queue = makeQueue();
  auto shared = impl->shared;
  try {
    impl->thread = std::thread([shared] { runBody(shared); });
  } catch (...) {
    std::lock_guard lock(state().mutex);
    shared->queue->ended = true;
    state().threads.erase(shared->queue->id);
    throw;
  }
}

OsThread::~OsThread() {
  if (impl->thread.joinable()) {
    // A detached body would run on inside objects its owner frees next, so
    // the thread is always joined; bodies end their waits on a quit request.
    if (impl->thread.get_id() == std::this_thread::get_id()) {
      std::fprintf(stderr, "thread %llu destroyed from inside itself\n", static_cast<unsigned long long>(id()));
      std::abort();
    }
    if (!finished()) postQuit(id(), 0);
    join(-1);
  }
}

ThreadId OsThread::id() const { return impl->shared->queue->id; }

bool OsThread::finished() const {
  std::lock_guard lock(state().mutex);
  return impl->shared->finished;
}

bool OsThread::join(int timeoutMs) {
  if (!impl->thread.joinable()) return finished();
  if (impl->thread.get_id() == std::this_thread::get_id()) return false;
  auto self = currentQueue();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  {
    std::unique_lock lock(state().mutex);
    while (!impl->shared->finished) {
      if (serveSentMessages(lock, *self)) continue;
      if (timeoutMs < 0) {
        state().changed.wait(lock);
      } else if (state().changed.wait_until(lock, deadline) == std::cv_status::timeout && !impl->shared->finished &&
                 self->sent.empty()) {
        return false;
      }
    }
  }
  impl->thread.join();
  return true;
}

}  // namespace platform
