/*
 * Callers queue logs through submit and get a future; worker threads take them in order and run
 * the job outside the lock, so verifications overlap.
 */
#include "scores/VerifierPool.h"

namespace brinzel::scores {

VerifierPool::VerifierPool(unsigned workers, std::size_t queueLimit, Job job) : limit(queueLimit), job(std::move(job)) {
  // With no thread at all, a queued future would never be fulfilled.
  if (workers == 0) workers = 1;
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back([this] { work(); });
}

VerifierPool::~VerifierPool() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  ready.notify_all();
  for (std::thread& t : threads) t.join();
}

std::optional<std::future<Verdict>> VerifierPool::submit(std::string log) {
  std::packaged_task<Verdict()> task([this, text = std::move(log)] { return job(text); });
  std::future<Verdict> result = task.get_future();
  {
    std::lock_guard<std::mutex> guard(lock);
    // Counts waiting logs only, not those being verified.
    if (queue.size() >= limit) return std::nullopt;
    queue.push_back(std::move(task));
  }
  ready.notify_one();
  return result;
}

void VerifierPool::work() {
  while (true) {
    std::packaged_task<Verdict()> task;
    {
      std::unique_lock<std::mutex> guard(lock);
      ready.wait(guard, [this] { return stopping || !queue.empty(); });
      // Reached empty only when stopping, so queued work is finished before the destructor's join
      // returns.
      if (queue.empty()) return;
      task = std::move(queue.front());
      queue.pop_front();
    }
    task();
  }
}

}  // namespace brinzel::scores
