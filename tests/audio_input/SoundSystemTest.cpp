/*
 * Runs the whole start of the sound system against a local HTTP server: download, signature check,
 * loading, choice of device and the report to the host. The test and the server thread share the
 * served bytes, the status and the announced length, which together decide each answer. start()
 * begins a run and pumps this thread's messages until the report arrives. Between two starts a
 * test destroys the singleton while the cache folder stays, so a later start can meet the file an
 * earlier one left there.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "AudioTestSupport.h"
#include "audio_input/SoundSystem.h"
#include "audio_input/SoundSystemHost.h"
#include "kestrune/KsndApi.h"
#include "resources/DownloadLimits.h"

namespace kestrune {
namespace {

// Keeps every report instead of the latest, so that start() can insist on exactly one.
class RecordingHost : public SoundSystemHost {
public:
  void soundReady(SoundResult result) override { results.push_back(result); }
  std::vector<SoundResult> results;
};

// A game server on 127.0.0.1 that serves the sound library, and a cache
// folder of its own.
class SoundSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Points the cache at the scratch folder, so a run neither finds nor changes the user's own
    // cached library.
    setenv("XDG_CACHE_HOME", cache.path.c_str(), 1);
    setenv(SoundSystem::publisherKeySetting, publisher.keyHex().c_str(), 1);
    // No sound output on this machine: the silent device must take over.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The built library signed with the key that the variable above names: the good file from
    // which the tests derive their bad ones.
    served = publisher.sign(testsupport::readBytes(KSND_LIBRARY));
    // Runs on the server thread. An announced length wins over an error status, and only when
    // neither is set are the bytes sent.
    server.Get(SoundSystem::serverFile, [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard guard(lock);
      if (announced > 0) {
        // A length and no body: the client must give up on the length alone.
        response.set_content_provider(static_cast<std::size_t>(announced), "application/octet-stream",
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
      }
      if (status != 200) {
        response.status = status;
        return;
      }
      // The same date on each full answer, so a changed file can have the date of the cached copy
      // and differ only in size or content.
      response.set_header("Last-Modified", "Wed, 01 Jan 2025 00:00:00 GMT");
      response.set_content(std::string(served.begin(), served.end()), "application/octet-stream");
    });
    // The system picks a free port. Binding on this thread makes the number known for the URL
    // before the server thread starts listening.
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    serverThread = std::thread([this] { server.listen_after_bind(); });
    access.serverUrl = "http://127.0.0.1:" + std::to_string(port);

    platform::WindowClass parentClass;
    parentClass.name = "audio-test-parent";
    platform::registerClass(parentClass);
    parent = platform::createWindow("audio-test-parent", "parent", 0, 0, 0, 0, 100, 100, nullptr);
    ASSERT_NE(parent, nullptr);
  }

  void TearDown() override {
    // Goes first, while the parent window and the server it was given still exist.
    SoundSystem::destroy();
    platform::destroyWindow(parent);
    platform::unregisterClass("audio-test-parent");
    // Makes listen_after_bind return; without it the join below would wait forever.
    server.stop();
    serverThread.join();
    unsetenv("SDL_AUDIODRIVER");
  }

  // Swaps bytes and status under one lock, so a request sees both old or both new. Leaving out the
  // answer sets 200 again and so ends an earlier error.
  void serve(std::vector<unsigned char> bytes, int answer = 200) {
    std::lock_guard guard(lock);
    served = std::move(bytes);
    status = answer;
  }

  // Starts the sound system and serves this thread's messages until it
  // reported.
  SoundResult start() {
    // The fixture owns each host until it ends, so the pointer given to init outlives this call.
    // It points to the host and not to the vector's slot, so it stays valid when the vector grows.
    RecordingHost* reporter = hosts.emplace_back(std::make_unique<RecordingHost>()).get();
    SoundSystem& sound = SoundSystem::instance();
    // Failing downloads would otherwise wait between attempts. Set on each start, because
    // destroy() discards the instance and its settings with it.
    sound.downloadRetryPauseMs[0] = sound.downloadRetryPauseMs[1] = 0;
    sound.init(parent, access, reporter);
    // Bounds the wait: if no report comes within ten seconds, the size check below turns that into
    // a test failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reporter->results.empty() && std::chrono::steady_clock::now() < deadline) {
      platform::Message message;
      while (platform::peekMessage(message, true)) {
        platform::translateMessage(message);
        platform::dispatchMessage(message);
      }
      sound.update();  // as the game does once a tick
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (reporter->results.size() != 1) {
      ADD_FAILURE() << "expected one report, got " << reporter->results.size();
      return SoundResult{true, "no report"};
    }
    return reporter->results.front();
  }

  std::string cachedLibrary() const { return cache.path + "/Ombrel/kestrune/dll/bass.dll"; }

  testsupport::ScratchFolder cache;
  testsupport::TestPublisher publisher;
  httplib::Server server;
  std::thread serverThread;
  int port = 0;
  std::mutex lock;
  std::vector<unsigned char> served;
  int status = 200;
  // 0 switches this off; a positive value makes the server claim that many bytes and send none.
  long long announced = 0;
  ServerAccess access;
  platform::HWND parent = nullptr;
  std::vector<std::unique_ptr<RecordingHost>> hosts;
};

TEST_F(SoundSystemTest, DownloadsVerifiesAndStartsOnTheSilentDeviceThenReusesTheFile) {
  SoundResult first = start();
  EXPECT_FALSE(first.failed) << first.message;
  EXPECT_EQ(first.message, "");
  EXPECT_TRUE(first.silent) << "no output device: the host is told sound is off";
  EXPECT_TRUE(SoundSystem::instance().isLoaded());
  EXPECT_TRUE(SoundSystem::instance().isInitialised());
  EXPECT_EQ(SoundSystem::instance().libraryPath(), cachedLibrary());
  // The shift drops the lower 16 bits, so only the upper half of the version word has to match.
  EXPECT_EQ(SoundSystem::instance().api().version() >> 16, 0x0203u);
  // The file is cached just as it was served, signature included.
  EXPECT_EQ(testsupport::readBytes(cachedLibrary()), served);
  SoundSystem::instance().update();
  SoundSystem::destroy();

  // Second start: the cached copy is current, so what the server would send
  // now (same size, not signed) is never fetched.
  std::vector<unsigned char> garbage(served.size(), 0x5a);
  // Fetching this would fail the signature check, so a successful second start shows that the
  // cached copy was used.
  serve(garbage);
  SoundResult second = start();
  EXPECT_FALSE(second.failed) << second.message;
  EXPECT_TRUE(SoundSystem::instance().isInitialised());
  EXPECT_NE(testsupport::readBytes(cachedLibrary()), garbage);
}

TEST_F(SoundSystemTest, AnOutputDeviceIsNotReportedSilent) {
  // Replaces the fixture's unusable driver with SDL's dummy one, which opens as an output without
  // any hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SoundResult result = start();
  EXPECT_FALSE(result.failed) << result.message;
  EXPECT_FALSE(result.silent);
}

TEST_F(SoundSystemTest, LibraryThatDoesNotCheckOutIsNeverLoaded) {
  testsupport::TestPublisher stranger;
  std::vector<unsigned char> flipped = served;
  // Changes a single bit and keeps the length, so the size gives nothing away.
  flipped[flipped.size() / 3] ^= 0x04;
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* key;  // null: no key set
  };
  const Case cases[] = {
      {"flipped byte", flipped, ""},
      {"signed by someone else", stranger.sign(testsupport::readBytes(KSND_LIBRARY)), ""},
      {"no publisher key", served, nullptr},
  };
  for (const Case& c : cases) {
    serve(c.bytes);
    // Each round begins without a cached file, so one found afterwards could only come from this
    // round's download.
    std::remove(cachedLibrary().c_str());
    // Only a null key removes the variable; in the other cases the fixture's key stays set.
    if (c.key == nullptr) unsetenv(SoundSystem::publisherKeySetting);
    SoundResult result = start();
    EXPECT_TRUE(result.failed) << c.what;
    // Checked before it may enter the cache: the download itself fails.
    EXPECT_EQ(result.message.rfind("bass.dll: download error: ", 0), 0u) << result.message;
    EXPECT_NE(result.message.find("downloaded file failed its check [signature check failed"), std::string::npos)
        << result.message;
    EXPECT_FALSE(std::ifstream(cachedLibrary()).good()) << c.what;
    EXPECT_FALSE(SoundSystem::instance().isLoaded()) << c.what;
    EXPECT_FALSE(SoundSystem::instance().isInitialised()) << c.what;
    SoundSystem::instance().update();  // harmless without a library
    SoundSystem::destroy();
    // Puts the key back for the next round, which may follow one that removed it.
    setenv(SoundSystem::publisherKeySetting, publisher.keyHex().c_str(), 1);
  }
}

TEST_F(SoundSystemTest, ALibraryThatDoesNotVerifyNeverReplacesTheCachedOne) {
  // A copy, because serve() overwrites the fixture's bytes.
  const std::vector<unsigned char> good = served;
  ASSERT_FALSE(start().failed);
  SoundSystem::destroy();
  testsupport::TestPublisher stranger;
  std::vector<unsigned char> foreign = stranger.sign(testsupport::readBytes(KSND_LIBRARY));
  foreign.push_back(0);  // another size: the cached copy is not current
  serve(foreign);
  SoundResult result = start();
  EXPECT_TRUE(result.failed);
  EXPECT_NE(result.message.find("failed its check"), std::string::npos) << result.message;
  EXPECT_EQ(testsupport::readBytes(cachedLibrary()), good);
  SoundSystem::destroy();

  // The server repaired: the kept copy is current and starts.
  serve(good);
  SoundResult repaired = start();
  EXPECT_FALSE(repaired.failed) << repaired.message;
  EXPECT_TRUE(SoundSystem::instance().isInitialised());
}

TEST_F(SoundSystemTest, ACachedLibraryThatNoLongerVerifiesIsFetchedAgainOnce) {
  ASSERT_FALSE(start().failed);
  SoundSystem::destroy();
  // The publisher changed keys: the cached copy is current by size, date and
  // record, but no longer verifies; the server has the newly signed one.
  testsupport::TestPublisher successor;
  const std::vector<unsigned char> resigned = successor.sign(testsupport::readBytes(KSND_LIBRARY));
  // Equal sizes make the old copy look current. With another size it would be fetched again for
  // that reason alone, and the failed verification would go untested.
  ASSERT_EQ(resigned.size(), served.size());
  serve(resigned);
  setenv(SoundSystem::publisherKeySetting, successor.keyHex().c_str(), 1);
  SoundResult result = start();
  EXPECT_FALSE(result.failed) << result.message;
  EXPECT_TRUE(SoundSystem::instance().isInitialised());
  EXPECT_EQ(testsupport::readBytes(cachedLibrary()), resigned);
  SoundSystem::destroy();

  // Fetched again only once: a server copy that fails too is a failed start.
  testsupport::TestPublisher nobody;
  // Nothing was signed with this key, so the cached copy and the one fetched in its place both
  // fail.
  setenv(SoundSystem::publisherKeySetting, nobody.keyHex().c_str(), 1);
  SoundResult failed = start();
  EXPECT_TRUE(failed.failed);
  EXPECT_NE(failed.message.find("failed its check"), std::string::npos) << failed.message;
}

TEST_F(SoundSystemTest, TheHostsKeyComesBeforeTheUsersVariable) {
  testsupport::TestPublisher stranger;
  // The variable names a stranger: the record's key is the one trusted.
  setenv(SoundSystem::publisherKeySetting, stranger.keyHex().c_str(), 1);
  access.soundPublisherKey = publisher.keyHex();
  SoundResult trusted = start();
  EXPECT_FALSE(trusted.failed) << trusted.message;
  EXPECT_TRUE(SoundSystem::instance().isInitialised());
  SoundSystem::destroy();

  // A record that names the stranger fails though the variable is right.
  std::remove(cachedLibrary().c_str());
  setenv(SoundSystem::publisherKeySetting, publisher.keyHex().c_str(), 1);
  // The variable is right and the cached copy is gone, so the refusal can only come from the key
  // in the record, applied to a fresh download.
  access.soundPublisherKey = stranger.keyHex();
  SoundResult refused = start();
  EXPECT_TRUE(refused.failed);
  EXPECT_NE(refused.message.find("failed its check"), std::string::npos) << refused.message;
}

TEST_F(SoundSystemTest, OtherVersionIsRejected) {
  // Signed with the accepted key, so it passes the signature check and gets as far as the version
  // test.
  serve(publisher.sign(testsupport::readBytes(KSND_V24_LIBRARY)));
  SoundResult result = start();
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(result.message, "bass.dll: wrong version");
  EXPECT_FALSE(SoundSystem::instance().isInitialised());
}

TEST_F(SoundSystemTest, DownloadFailureNamesTheJobsErrorAndCode) {
  // The empty body is never sent: the handler answers any status other than 200 without content.
  serve({}, 500);
  SoundResult result = start();
  EXPECT_TRUE(result.failed);
  const std::string prefix = "bass.dll: download error: ";
  EXPECT_EQ(result.message.substr(0, prefix.size()), prefix) << result.message;
  EXPECT_NE(result.message.find("bad http response 500"), std::string::npos) << result.message;
  EXPECT_EQ(result.message.substr(result.message.size() - 6), " (101)") << result.message;
  EXPECT_FALSE(SoundSystem::instance().isLoaded());
}

// What reaches a window above the sound system's as the game's notices.
std::vector<std::string> noticesSeen;
// A free function, as the window takes a plain function pointer, and so it records into a
// namespace-level list. The text is copied while the message is being handled, and each message
// still goes on to the default procedure.
platform::LRESULT noticeRecorder(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                 platform::LPARAM lParam) {
  if (message == MSG_GAME_NOTICE && wParam == noticePlayingFromCache)
    noticesSeen.emplace_back(reinterpret_cast<const char*>(lParam));
  return platform::defWindowProc(window, message, wParam, lParam);
}

TEST_F(SoundSystemTest, TheCachedLibraryPlaysWhenTheServerIsAwayAndTheHostIsTold) {
  // Fills the cache that the second start falls back on when the server answers 503.
  ASSERT_FALSE(start().failed);
  SoundSystem::destroy();
  // Installed after the first start, so only the second one's notices are recorded.
  platform::setWindowProcedure(parent, &noticeRecorder);
  noticesSeen.clear();
  serve({}, 503);
  SoundResult result = start();
  EXPECT_FALSE(result.failed) << result.message;
  EXPECT_TRUE(SoundSystem::instance().isInitialised());
  ASSERT_EQ(noticesSeen.size(), 1u);
  EXPECT_EQ(noticesSeen[0].rfind("playing from the cache: HttpFileDownload (line 273) : bad http response 503", 0), 0u)
      << noticesSeen[0];
}

TEST_F(SoundSystemTest, ALibraryAnnouncedOverItsLimitIsRefused) {
  {
    std::lock_guard guard(lock);
    // One byte over, 16777217, is the smallest length that has to be refused.
    announced = DownloadLimits::soundLibrary + 1;
  }
  SoundResult result = start();
  EXPECT_TRUE(result.failed);
  EXPECT_NE(result.message.find("file larger than its size limit"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("at most 16777216 bytes"), std::string::npos) << result.message;
}

TEST(SoundSystem, CallsBeforeInitAreHarmless) {
  // Asking for the instance creates it without init, so it exists while no library is loaded and
  // the calls below have nothing to act on.
  SoundSystem& sound = SoundSystem::instance();
  EXPECT_TRUE(SoundSystem::exists());
  sound.update();
  sound.setSampleVolume(40);
  EXPECT_EQ(sound.api().sampleLoad("x", 1, 8, 0), 0u);
  SoundSystem::destroy();
  EXPECT_FALSE(SoundSystem::exists());
}

}  // namespace
}  // namespace kestrune
