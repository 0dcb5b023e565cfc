#include "system/Thread.h"

#include "system/Runnable.h"

namespace kestrune {

Thread::Thread(Runnable* runnable) : runnable(runnable) {}

Thread::~Thread() {
  if (thread == nullptr) return;
  // Every body gives way to the quit request within a moment (downloads
  // interrupt their waits on the server), and the body may use what our
  // owner is about to free: wait for it, however long, never leave it behind.
  if (runnable != nullptr && !runnable->finished) platform::postQuit(thread->id(), 0);
  thread->join(-1);
}

void Thread::start() {
  if (thread != nullptr) return;
  Runnable* body = runnable;
  thread = std::make_unique<platform::OsThread>([body] { entry(body); });
}

bool Thread::join(int timeoutMs) { return thread == nullptr || thread->join(timeoutMs); }

platform::ThreadId Thread::id() const { return thread == nullptr ? 0 : thread->id(); }

void Thread::entry(Runnable* runnable) {
  if (runnable == nullptr) return;
  int failed = 0;
  try {
    runnable->run();
  } catch (...) {
    failed = 1;
  }
  runnable->failed = failed;
  runnable->finished = true;
}

}  // namespace kestrune
