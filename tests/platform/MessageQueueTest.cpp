#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "TestWindow.h"

using namespace platform;
using platformtest::Handler;

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPong = WM_USER + 2;
constexpr UINT kDownload = 0x439;

class MessageQueueTest : public ::testing::Test {
protected:
  platformtest::TestClass testClass{"MessageQueueTest"};
};

// Runs a message loop on its own thread with one window; the window exists
// once the constructor returns.
struct PumpThread {
  Handler handler;
  std::atomic<HWND> window{nullptr};
  Event ready;
  OsThread thread;
  explicit PumpThread(Handler h, const std::string& className)
      : handler(std::move(h)), thread([this, className] {
          window = platformtest::makeWindow(className, &handler);
          ready.set();
          Message m;
          while (getMessage(m)) dispatchMessage(m);
        }) {
    ready.wait(-1);
  }
};

TEST_F(MessageQueueTest, PostedMessagesComeOutInOrderAndQuitComesLast) {
  std::vector<UINT> seen;
  Handler handler = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    seen.push_back(m);
    return 7;
  };
  HWND w = platformtest::makeWindow(testClass.name, &handler);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(sendMessage(w, kPing, 0, 0), 7);  // same thread: called at once

  OsThread worker([&] {
    Message m;
    while (getMessage(m)) {
      if (m.hwnd == nullptr && m.message == kPong) postMessage(w, kPong, m.wParam, 0);
    }
    postMessage(w, WM_QUIT + WM_USER, m.wParam, 0);  // reports the exit code
  });
  EXPECT_TRUE(postThreadMessage(worker.id(), kPong, 3, 0));
  EXPECT_TRUE(postQuit(worker.id(), 5));
  EXPECT_TRUE(quitRequested(worker.id()));
  ASSERT_TRUE(worker.join(2000));

  Message m;
  ASSERT_TRUE(peekMessage(m, false));
  ASSERT_TRUE(peekMessage(m, true));  // peeking without removal left it there
  EXPECT_EQ(m.message, kPong);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(dispatchMessage(m), 7);
  ASSERT_TRUE(peekMessage(m, true));
  EXPECT_EQ(m.message, WM_QUIT + WM_USER);
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_FALSE(peekMessage(m, true));
  EXPECT_EQ(seen, (std::vector<UINT>{kPing, kPong}));

  EXPECT_FALSE(postThreadMessage(worker.id(), kPing, 0, 0));  // its queue is gone
  EXPECT_TRUE(quitRequested(worker.id()));
  destroyWindow(w);
}

TEST_F(MessageQueueTest, CrossThreadSendsGoBothWaysWhileTheSenderWaits) {
  // main -> worker's window; its procedure sends back to main's window
  // while main is still blocked in the first send.
  std::atomic<ThreadId> handledOn{0};
  Handler mainHandler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
    handledOn = currentThreadId();
    return m == kPong ? static_cast<LRESULT>(wp * 10) : 0;
  };
  HWND mainWindow = platformtest::makeWindow(testClass.name, &mainHandler);
  PumpThread worker(
      [&](HWND, UINT m, WPARAM wp, LPARAM) -> LRESULT {
        if (m != kPing) return 0;
        return sendMessage(mainWindow, kPong, wp + 1, 0) + 1;
      },
      testClass.name);
  EXPECT_EQ(windowThread(worker.window), worker.thread.id());
  EXPECT_EQ(sendMessage(worker.window, kPing, 4, 0), 51);
  EXPECT_EQ(handledOn, currentThreadId());
  postQuit(worker.thread.id(), 0);
  EXPECT_TRUE(worker.thread.join(2000));
  destroyWindow(mainWindow);
}

TEST_F(MessageQueueTest, SendToAnEndedOrQuittingThreadReturnsZeroAtOnce) {
  std::atomic<int> handled{0};
  Handler counting = [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    ++handled;
    return 1;
  };
  HWND orphan = nullptr;
  {
    OsThread t([&] { orphan = platformtest::makeWindow(testClass.name, &counting); });
    ASSERT_TRUE(t.join(2000));
  }
  EXPECT_FALSE(isWindow(orphan));  // windows die with their thread
  EXPECT_EQ(sendMessage(orphan, kPing, 0, 0), 0);

  // Quit pending: the owner is alive but will not serve us.
  Event ready;
  Event release;
  HWND quitting = nullptr;
  OsThread owner([&] {
    quitting = platformtest::makeWindow(testClass.name, &counting);
    ready.set();
    release.wait(-1);
  });
  ready.wait(-1);
  postQuit(owner.id(), 0);
  EXPECT_EQ(sendMessage(quitting, kPing, 0, 0), 0);
  release.set();
  EXPECT_TRUE(owner.join(2000));
  EXPECT_EQ(handled, 0);
}

TEST_F(MessageQueueTest, ABlockedSenderIsReleasedWhenTheOwnerEnds) {
  Handler ignored;
  Event ready;
  Event release;
  HWND window = nullptr;
  OsThread owner([&] {
    window = platformtest::makeWindow(testClass.name, &ignored);
    ready.set();
    release.wait(-1);  // never pumps
  });
  ready.wait(-1);
  std::atomic<LRESULT> result{-1};
  OsThread sender([&] { result = sendMessage(window, kDownload, 0, 100); });
  EXPECT_FALSE(sender.join(30));  // blocked in the send
  release.set();
  EXPECT_TRUE(owner.join(2000));
  EXPECT_TRUE(sender.join(2000));
  EXPECT_EQ(result, 0);
}

TEST_F(MessageQueueTest, JoiningServesTheJoinedThreadsSends) {
  // The download pattern: the worker reports by blocking sends while the
  // window's thread is already waiting for it to end.
  std::vector<LPARAM> progress;
  Handler handler = [&](HWND, UINT m, WPARAM, LPARAM lp) -> LRESULT {
    if (m == kDownload) progress.push_back(lp);
    return 1;
  };
  HWND w = platformtest::makeWindow(testClass.name, &handler);
  std::atomic<LRESULT> sum{0};
  OsThread download([&] {
    for (LPARAM p : {50, 100}) sum += sendMessage(w, kDownload, 0, p);
  });
  ASSERT_TRUE(download.join(2000));
  EXPECT_EQ(progress, (std::vector<LPARAM>{50, 100}));
  EXPECT_EQ(sum, 2);
  destroyWindow(w);
}

TEST_F(MessageQueueTest, WaitMessageTimesOutAndWakesForAPost) {
  EXPECT_FALSE(waitMessage(10));
  ThreadId self = currentThreadId();
  OsThread poster([&] { postThreadMessage(self, kPing, 0, 0); });
  EXPECT_TRUE(waitMessage(2000));
  Message m;
  ASSERT_TRUE(peekMessage(m, true));
  EXPECT_EQ(m.message, kPing);
  EXPECT_EQ(m.hwnd, nullptr);
}

}  // namespace

namespace {

TEST_F(MessageQueueTest, AProcedureThatThrowsStillReleasesItsSender) {
  // Whatever the owner's procedure throws while serving a send, the sender
  // gets 0; the throw ends the owner's loop and later sends return at once.
  for (bool engineStyle : {false, true}) {
    Handler throwing = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m != kPing) return 1;
      if (engineStyle) throw 42;
      throw std::runtime_error("not an engine failure");
    };
    PumpThread owner(throwing, testClass.name);
    EXPECT_EQ(sendMessage(owner.window, kPing, 0, 0), 0);
    EXPECT_TRUE(owner.thread.join(5000));
    EXPECT_EQ(sendMessage(owner.window, kPong, 0, 0), 0);
  }
}

}  // namespace
