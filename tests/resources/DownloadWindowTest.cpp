/*
 * Runs a file download on its own thread against a local HTTP server and checks what it reports to
 * a window of the test thread. The job's sends block until that window's thread handles them, so a
 * test starts the thread, pumps messages until something has happened, and only then joins. One
 * test follows a download to its end; the other interrupts it halfway and expects no message and
 * no file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "TestHttpServer.h"
#include "kestrune/platform/Api.h"
#include "resources/HttpFileDownload.h"

using namespace kestrune;
namespace fs = std::filesystem;

namespace {

// The job is given the address of this, so each test declares it ahead of the job and the thread,
// and it outlives both.
struct Access {
  std::string cookie;
  std::string authorization;
  std::string serverUrl;
};

// Global because the window procedure is a plain function that has no fixture to write to; SetUp
// empties it between tests.
std::vector<std::pair<platform::WPARAM, platform::LPARAM>> received;

platform::LRESULT receive(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                          platform::LPARAM lParam) {
  // Only this message is recorded. Everything else, such as what creating the window sends, goes
  // to the default handling and does not disturb the count.
  if (message == 0x439) {
    received.emplace_back(wParam, lParam);
    return 0;
  }
  return platform::defWindowProc(window, message, wParam, lParam);
}

// The job on a thread of its own, reporting by blocking sends to a
// message-only window of the test thread, which pumps it.
class DownloadWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    received.clear();
    platform::registerClass({"resourcesTestWnd", &receive, 0});
    window = platform::createWindow("resourcesTestWnd", "", 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(window, nullptr);
    // The process id keeps test runs at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("download-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    server.stop();
    platform::destroyWindow(window);
    platform::unregisterClass("resourcesTestWnd");
    fs::remove_all(dir);
  }

  // Pumps until `until` holds or the time is up.
  void pump(const std::function<bool()>& until, int ms = 2000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Running out of time is not reported here; the caller's own checks have to notice it.
    while (!until() && std::chrono::steady_clock::now() < deadline) {
      platform::Message message;
      while (platform::peekMessage(message, true)) platform::dispatchMessage(message);
      // The wait is kept short because a condition may be set by another thread without any
      // message, as halfSent is.
      platform::waitMessage(10);
    }
  }

  platform::HWND window = nullptr;
  TestHttpServer server;
  fs::path dir;
};

TEST_F(DownloadWindowTest, ReportsDoneToTheWindow) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("body", "x/y"); });
  server.start();
  Access access{"", "", server.url()};
  HttpFileDownload job(window, (dir / "f.par").string(), "/f", &access, 5);
  platform::OsThread thread([&] { job.run(); });
  // Joining first would leave the job stuck in its send, as nobody would be handling the window's
  // messages.
  pump([] { return !received.empty(); });
  EXPECT_TRUE(thread.join(2000));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], std::make_pair(platform::WPARAM{5}, platform::LPARAM{100}));
  std::ifstream in(dir / "f.par");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "body");
}

TEST_F(DownloadWindowTest, QuitDuringTheBodyEndsTheJobSilently) {
  std::atomic<bool> halfSent{false};
  std::atomic<bool> release{false};
  const std::string body(100000, 'b');
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    // The first call, at offset 0, sends 50000 of the 100000 bytes. The next one holds the
    // connection open until release is set or 300 waits of 10 ms have passed, then returns false
    // to break it off.
    r.set_content_provider(body.size(), "x/y", [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
      if (offset > 0) {
        for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
      }
      sink.write(body.data(), body.size() / 2);
      halfSent = true;
      return true;
    });
  });
  server.start();
  Access access{"", "", server.url()};
  HttpFileDownload job(window, (dir / "f.par").string(), "/f", &access, 5);
  platform::OsThread thread([&] { job.run(); });
  pump([&] { return halfSent.load(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the job is in its body loop
  // The quit goes to the job's thread, not to the thread that pumps the window.
  platform::postQuit(thread.id(), 0);
  // The 2 seconds are less than the 3 the server holds on, so a join in time means the quit ended
  // the job, not the broken connection.
  EXPECT_TRUE(thread.join(2000));
  release = true;
  // The condition is never true, so this pumps for the full 200 ms.
  pump([] { return false; }, 200);  // nothing may arrive late either
  EXPECT_TRUE(job.wasInterrupted());
  EXPECT_TRUE(received.empty());
  EXPECT_FALSE(fs::exists(dir / "f.par"));
}

}  // namespace
