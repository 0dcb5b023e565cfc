#pragma once

#include <memory>

#include "kestrune/platform/Api.h"

namespace kestrune {

class Runnable;

// Runs a Runnable on its own operating-system thread. Destroying it while
// the body still runs asks the thread to quit and waits until it has ended.
class Thread {
public:
  explicit Thread(Runnable* runnable);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void start();
  // Waits up to timeoutMs (negative: forever); true once the body has ended.
  bool join(int timeoutMs);
  platform::ThreadId id() const;
  bool started() const { return thread != nullptr; }

private:
  static void entry(Runnable* runnable);

  Runnable* runnable;  // not owned
  std::unique_ptr<platform::OsThread> thread;
};

}  // namespace kestrune
