// Destroying the game while its downloads hang on a server that stalls.
#include <chrono>
#include <filesystem>

#include "../resources/StallingServer.h"
#include "AppFixture.h"

namespace {

struct ShutdownUnderFault : AppFixture {};

std::size_t threadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

platform::BSTR bstr(const std::string& text) {
  std::u16string wide(text.begin(), text.end());
  return platform::sysAllocStringLen(wide.data(), static_cast<std::uint32_t>(wide.size()));
}

}  // namespace

TEST_F(ShutdownUnderFault, DestroyEndsEveryThreadWhereverTheServerStalls) {
  // A first game brings up what stays for the process (the GL driver's
  // workers), so the count below sees only the game's own threads.
  ASSERT_NE(GAME_Create(&host, nullptr, &settings), nullptr);
  GAME_Destroy();
  for (const auto& report : host.reports()) {
    if (report.code == -2 && report.text.rfind("Viewport", 0) == 0) GTEST_SKIP() << "no GL context: " << report.text;
  }

  for (StallingServer::Stage stage :
       {StallingServer::Stage::connect, StallingServer::Stage::headers, StallingServer::Stage::body}) {
    SCOPED_TRACE(static_cast<int>(stage));
    StallingServer server(stage);
    const std::size_t before = threadCount();
    settings.serverAddress = bstr(server.url());
    ASSERT_NE(GAME_Create(&host, nullptr, &settings), nullptr);
    platform::sysFreeString(settings.serverAddress);
    settings.serverAddress = nullptr;
    GAME_StartGame();
    // Both jobs (the title pack and the sound library) wait on the server.
    if (stage != StallingServer::Stage::connect) {
      for (int i = 0; i < 10000 && server.stalled() < 2; ++i) platform::sleepMs(1);
      ASSERT_EQ(server.stalled(), 2);
    }
    auto start = std::chrono::steady_clock::now();
    GAME_Destroy();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Nothing left running on what the game freed.
    EXPECT_EQ(threadCount(), before);
    // Without the interrupt only the 10 s connection time-out could end a
    // wait at connect, and nothing could at the other stages.
    EXPECT_LT(seconds, 5.0);
    std::printf("stage %d: GAME_Destroy took %.3f s\n", static_cast<int>(stage), seconds);
  }
}
