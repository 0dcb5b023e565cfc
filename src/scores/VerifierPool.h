#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "scores/GameVerifier.h"

namespace brinzel::scores {

// Verifies submitted games on a fixed number of worker threads with a
// bounded queue: a submission that finds the queue full is refused at once
// (the server answers 503), so a burst cannot pile up memory or time.
class VerifierPool {
public:
  using Job = std::function<Verdict(const std::string& log)>;

  // job: what a worker does with a log (GameVerifier::verify but in tests).
  VerifierPool(unsigned workers, std::size_t queueLimit, Job job = &GameVerifier::verify);
  ~VerifierPool();
  VerifierPool(const VerifierPool&) = delete;
  VerifierPool& operator=(const VerifierPool&) = delete;

  // Empty when the queue is full.
  std::optional<std::future<Verdict>> submit(std::string log);
  unsigned workers() const { return static_cast<unsigned>(threads.size()); }

private:
  void work();

  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::packaged_task<Verdict()>> queue;
  std::size_t limit;
  Job job;
  bool stopping = false;
  std::vector<std::thread> threads;
};

}  // namespace brinzel::scores
