/*
 * Gives a thread one queue for posted messages and one for sent ones, so that threads can reach
 * windows owned by other threads. A post returns at once and waits for peekMessage; a send to
 * another thread blocks until the owner runs the window procedure, which happens inside its own
 * peekMessage, waitMessage or sendMessage. One mutex and one condition variable in state() cover
 * all the queues, so a woken thread has to recheck its own condition. Window procedures run with
 * that mutex released.
 */
#include <algorithm>
#include <chrono>

#include "PlatformState.h"

namespace platform {

namespace {

// Ends the calling thread's queue when the thread exits, whoever started it.
struct ThreadGuard {
  std::shared_ptr<ThreadQueue> queue;
  ~ThreadGuard() {
    if (queue) endCurrentThread();
  }
};

thread_local ThreadGuard guard;

std::shared_ptr<ThreadQueue> queueOfLocked(ThreadId thread) {
  auto found = state().threads.find(thread);
  return found == state().threads.end() ? nullptr : found->second;
}

// Releases every pending sender with 0; caller holds the lock.
void releaseSendersLocked(ThreadQueue& queue) {
  // done is what a blocked sendMessage waits for, but nothing here wakes it: the caller has to
  // notify state().changed afterwards.
  for (auto& sent : queue.sent) {
    sent->result = 0;
    sent->done = true;
  }
  queue.sent.clear();
}

bool postLocked(ThreadQueue& queue, const Message& message) {
  if (queue.ended) return false;
  queue.posted.push_back(message);
  state().changed.notify_all();
  return true;
}

bool takePostedLocked(ThreadQueue& queue, Message& out, bool remove) {
  if (!queue.posted.empty()) {
    out = queue.posted.front();
    if (remove) queue.posted.pop_front();
    return true;
  }
  // Quit is a flag, not a queue entry, so it comes out after the posted messages, and only once
  // when removed.
  if (queue.quitPosted && !queue.quitTaken) {
    out = Message{nullptr, WM_QUIT, static_cast<WPARAM>(queue.exitCode), 0};
    if (remove) queue.quitTaken = true;
    return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<ThreadQueue> makeQueue() {
  std::lock_guard lock(state().mutex);
  auto queue = std::make_shared<ThreadQueue>();
  queue->id = state().nextThreadId++;
  state().threads.emplace(queue->id, queue);
  return queue;
}

void adoptQueue(std::shared_ptr<ThreadQueue> queue) { guard.queue = std::move(queue); }

std::shared_ptr<ThreadQueue> currentQueue() {
  if (!guard.queue) guard.queue = makeQueue();
  return guard.queue;
}

ThreadId currentThreadId() { return currentQueue()->id; }

// Runs from ThreadGuard at thread exit; a second call does nothing. Waiting senders get 0, unread
// posts are dropped and the thread's windows die, so later posts and sends to them are refused.
void endCurrentThread() {
  auto queue = guard.queue;
  if (!queue) return;
  std::unique_lock lock(state().mutex);
  if (queue->ended) return;
  queue->ended = true;
  releaseSendersLocked(*queue);
  queue->posted.clear();
  for (HWND w : state().windows) {
    if (w->owner != queue) continue;
    if (w->sdl != nullptr) destroySdlWindow(w);
    w->alive = false;
  }
  state().threads.erase(queue->id);
  state().changed.notify_all();
}

bool serveSentMessages(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
  bool served = false;
  while (!queue.sent.empty()) {
    auto sent = queue.sent.front();
    queue.sent.pop_front();
    // The procedure may itself send or post, which takes this mutex, so it must run unlocked. The
    // queue can change meanwhile, hence the fresh empty() test each round.
    lock.unlock();
    LRESULT result = 0;
    try {
      result = callProcedure(sent->message.hwnd, sent->message.message, sent->message.wParam, sent->message.lParam);
    } catch (...) {
      // The message is off the queue already, so nothing else would release
      // its sender: answer 0 before the exception travels on.
      lock.lock();
      sent->done = true;
      state().changed.notify_all();
      throw;
    }
    lock.lock();
    sent->result = result;
    sent->done = true;
    state().changed.notify_all();
    served = true;
  }
  return served;
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto self = currentQueue();
  std::unique_lock lock(state().mutex);
  if (!liveLocked(window) || window->pseudo || !window->owner) return 0;
  auto target = window->owner;
  if (target == self) {
    // On the owner's own thread the call is direct: a queued message would wait for the very
    // thread that is blocked on it.
    lock.unlock();
    return callProcedure(window, message, wParam, lParam);
  }
  // A quitting thread takes no new sends; 0 is also what postQuit gives those already queued.
  if (target->ended || target->quitPosted) return 0;
  auto sent = std::make_shared<SentMessage>();
  sent->message = Message{window, message, wParam, lParam};
  target->sent.push_back(sent);
  state().changed.notify_all();
  // done is set by the owner after serving the message, or by postQuit or endCurrentThread when it
  // will not be served.
  while (!sent->done) {
    // Serve what others send us meanwhile, or two senders would deadlock.
    if (serveSentMessages(lock, *self)) continue;
    state().changed.wait(lock);
  }
  return sent->result;
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(state().mutex);
  if (!liveLocked(window) || window->pseudo || !window->owner) {
    setLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return postLocked(*window->owner, Message{window, message, wParam, lParam});
}

bool postThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(state().mutex);
  auto queue = queueOfLocked(thread);
  return queue && postLocked(*queue, Message{nullptr, message, wParam, lParam});
}

bool postQuit(ThreadId thread, int exitCode) {
  std::lock_guard lock(state().mutex);
  auto queue = queueOfLocked(thread);
  if (!queue || queue->ended) return false;
  // The first exit code stands; later calls leave it alone.
  if (!queue->quitPosted) {
    queue->quitPosted = true;
    queue->exitCode = exitCode;
  }
  // Nobody waits on a thread that is on its way out.
  releaseSendersLocked(*queue);
  state().changed.notify_all();
  return true;
}

void postQuitMessage(int exitCode) { postQuit(currentThreadId(), exitCode); }

// An unknown thread counts as quitting, since endCurrentThread takes finished ones out of the map.
bool quitRequested(ThreadId thread) {
  std::lock_guard lock(state().mutex);
  auto queue = queueOfLocked(thread);
  return !queue || queue->ended || queue->quitPosted;
}

bool peekMessage(Message& out, bool remove) {
  auto self = currentQueue();
  std::unique_lock lock(state().mutex);
  serveSentMessages(lock, *self);
  if (self->sdlWindows > 0) {
    lock.unlock();
    pumpSdlEvents();
    lock.lock();
  }
  return takePostedLocked(*self, out, remove);
}

bool waitMessage(int timeoutMs) {
  auto self = currentQueue();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  std::unique_lock lock(state().mutex);
  for (;;) {
    serveSentMessages(lock, *self);
    if (self->sdlWindows > 0) {
      lock.unlock();
      pumpSdlEvents();
      lock.lock();
    }
    // The message stays queued: this only reports that peekMessage has something to take. Sent
    // messages are served above and do not end the wait.
    if (!self->posted.empty() || (self->quitPosted && !self->quitTaken)) return true;
    // A send may have arrived while the lock was off for SDL. Its notification has already passed,
    // so sleeping now could leave the sender blocked.
    if (!self->sent.empty()) continue;
    auto now = std::chrono::steady_clock::now();
    if (timeoutMs >= 0 && now >= deadline) return false;
    // SDL events do not wake the condition variable, so threads that own
    // SDL windows look again every few milliseconds.
    bool polling = self->sdlWindows > 0;
    if (timeoutMs < 0 && !polling) {
      state().changed.wait(lock);
      continue;
    }
    auto until = polling ? now + std::chrono::milliseconds(5) : deadline;
    // With a 12 ms timeout and SDL windows, the thread looks again after about 5, 10 and 12 ms.
    if (timeoutMs >= 0) until = std::min(until, deadline);
    state().changed.wait_until(lock, until);
  }
}

bool getMessage(Message& out) {
  while (!peekMessage(out, true)) waitMessage(-1);
  // False for WM_QUIT, which ends a loop that runs while getMessage returns true.
  return out.message != WM_QUIT;
}

void translateMessage(const Message& /*message*/) {
  // Keys arrive as buffered key events, not as character messages.
}

LRESULT dispatchMessage(const Message& message) {
  // WM_QUIT and messages from postThreadMessage carry no window, so no procedure runs for them.
  if (message.hwnd == nullptr) return 0;
  return callProcedure(message.hwnd, message.message, message.wParam, message.lParam);
}

}  // namespace platform
