#include "shell/Thread.h"

#include "shell/Runnable.h"

namespace kestrune {

Thread::Thread(Runnable* runnable) : runnable(runnable) {}

Thread::~Thread() {
  if (thread == nullptr) return;
  if (runnable != nullptr && !runnable->finished) {
    platform::postQuit(thread->id(), 0);
    // A body that ignores the quit request cannot be killed safely: the
    // platform thread's destructor gives it another 5 s and then detaches it.
    thread->join(5000);
  }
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
