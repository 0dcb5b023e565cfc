// Download notices that reach the title screen while it is being left or
// destroyed: the joins in leave and in the destructor keep serving sent
// messages, so a notice in flight is delivered right then.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TitleFixture.h"
#include "resources/DownloadServices.h"
#include "resources/HttpFileDownload.h"
#include "screens/StateTitle.h"

using brinzel::StateTitle;

namespace {

constexpr platform::UINT kNotice = 0x439;

// The job's report, sent as the real one is: a blocking send to the game
// thread's window. Every job reports a progress and then a finished pack.
class NoticeInFlight : public kestrune::DownloadServices {
public:
  explicit NoticeInFlight(std::atomic<int>& sending) : sending(sending) {}
  void notify(platform::HWND window, int code, int) override {
    ++sending;
    platform::sendMessage(window, kNotice, static_cast<platform::WPARAM>(code), 50);
    platform::sendMessage(window, kNotice, static_cast<platform::WPARAM>(code), 100);
  }
  void sleepMs(int) override {}
  std::uint32_t nowMs() override { return 0; }
  bool quitPending() override { return false; }

private:
  std::atomic<int>& sending;
};

// Downloads from a port nobody listens on, so each job ends at once with
// its report.
class ReportingServices : public brinzel::TitleServices {
public:
  ReportingServices(std::string folder, kestrune::ClockSource& clock, platform::HWND window,
                    std::vector<std::string>& requested, std::atomic<int>& sending)
      : folder(std::move(folder)), counter(clock), window(window), requested(requested), sending(sending) {}
  std::string cacheFolder() override { return folder; }
  std::unique_ptr<kestrune::HttpFileDownload> makeDownload(const std::string& local, const std::string& remote,
                                                           int index) override {
    requested.push_back(remote);
    auto job = std::make_unique<kestrune::HttpFileDownload>(window, local, remote, "", "", "http://127.0.0.1:9", index,
                                                            std::make_unique<NoticeInFlight>(sending));
    job->retryPauseMs[0] = job->retryPauseMs[1] = 0;
    return job;
  }
  kestrune::ClockSource& clock() override { return counter; }

private:
  std::string folder;
  kestrune::ClockSource& counter;
  platform::HWND window;
  std::vector<std::string>& requested;
  std::atomic<int>& sending;
};

// Hands the notices to the screen as the application core does.
platform::LRESULT noticeProcedure(platform::HWND window, platform::UINT message, platform::WPARAM w,
                                  platform::LPARAM l) {
  auto* title = static_cast<StateTitle*>(platform::getWindowUserData(window));
  if (message == kNotice && title != nullptr) {
    if (l < 100) title->downloadProgress(static_cast<float>(l) / 100.0f);
    else title->downloadFinished();
    return 0;
  }
  return platform::defWindowProc(window, message, w, l);
}

class TitleLeave : public ::testing::Test {
protected:
  void SetUp() override {
    folder = rendertest::tempDir() + "/title_leave_cache";
    fronttest::writeTitlePacks(folder);
    platform::registerClass(platform::WindowClass{"TitleLeaveTest", &noticeProcedure, 0});
    window = platform::createWindow("TitleLeaveTest", "", 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(window, nullptr);
    title = std::make_unique<StateTitle>(
        &game, std::make_unique<ReportingServices>(folder, game.clock, window, requested, sending));
    platform::setWindowUserData(window, title.get());
  }
  void TearDown() override {
    title.reset();
    platform::destroyWindow(window);
    platform::unregisterClass("TitleLeaveTest");
  }
  // Until the job is blocked in its first report.
  void awaitNotice(int count) {
    while (sending < count) platform::sleepMs(1);
  }

  fronttest::Strings strings;
  std::string folder;
  fronttest::TitleGame game;
  platform::HWND window = nullptr;
  std::vector<std::string> requested;
  std::atomic<int> sending{0};
  std::unique_ptr<StateTitle> title;
};

}  // namespace

TEST_F(TitleLeave, ANoticeArrivingDuringLeaveIsDropped) {
  title->enter();
  awaitNotice(1);
  title->leave();
  EXPECT_EQ(requested, std::vector<std::string>{"/games/brinzel/brinzel_title.zip"});
  EXPECT_TRUE(game.parcelMap.empty());
  EXPECT_EQ(game.recorder.groupSize(StateTitle::loadGroup), 0);
  EXPECT_FALSE(title->isActive());
  EXPECT_FALSE(title->isMainReady());
  EXPECT_EQ(title->statusText(), "");

  // Entered again, the screen listens to its downloads once more.
  title->enter();
  awaitNotice(2);
  platform::Message m;
  while (game.parcelMap.count("title") == 0) {
    platform::peekMessage(m, false);
    platform::sleepMs(1);
  }
  EXPECT_TRUE(title->isActive());
  title->leave();
}

TEST_F(TitleLeave, ANoticeArrivingDuringDestructionIsDropped) {
  title->enter();
  awaitNotice(1);
  title.reset();
  EXPECT_EQ(requested, std::vector<std::string>{"/games/brinzel/brinzel_title.zip"});
  EXPECT_TRUE(game.parcelMap.empty());
  EXPECT_EQ(game.recorder.groupSize(StateTitle::loadGroup), 0);
}
