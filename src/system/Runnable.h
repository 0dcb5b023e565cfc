#pragma once

#include <atomic>

namespace kestrune {

// Body of a thread. The Thread wrapper sets the flags around run().
class Runnable {
public:
  virtual ~Runnable() = default;
  virtual void run() = 0;

  std::atomic<int> failed{0};         // 1 when run() ended with an exception
  std::atomic<bool> finished{false};  // run() has returned
};

}  // namespace kestrune
