#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/file.h>

#include "StallingServer.h"
#include "TestHttpServer.h"
#include "ZipFixture.h"
#include "resources/HttpFileDownload.h"
#include "resources/IntegrityRecord.h"
#include "resources/PackCheck.h"

using namespace kestrune;
namespace fs = std::filesystem;

namespace {

struct Notification {
  int code;
  int value;
  bool operator==(const Notification&) const = default;
};

// Surroundings under the test's control: the clock moves by `step` ms on
// every reading and by the full pause on every sleep.
struct FakeServices : DownloadServices {
  std::atomic<std::uint32_t>* clock;
  std::uint32_t step;
  std::vector<Notification>* seen;
  std::function<bool()> quit;

  FakeServices(std::atomic<std::uint32_t>* clock, std::uint32_t step, std::vector<Notification>* seen,
               std::function<bool()> quit)
      : clock(clock), step(step), seen(seen), quit(std::move(quit)) {}
  void notify(platform::HWND, int code, int value) override { seen->push_back({code, value}); }
  void sleepMs(int ms) override { *clock += static_cast<std::uint32_t>(ms); }
  std::uint32_t nowMs() override { return *clock += step; }
  bool quitPending() override { return quit && quit(); }
};

struct Access {
  std::string cookie;
  std::string authorization;
  std::string serverUrl;
};

std::string pattern(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('A' + i % 23);
  return body;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A body served in pieces with a pause between them, so the client reads
// it in several chunks; `length` true sends a Content-Length.
void serveInPieces(httplib::Response& response, const std::string& body, bool length, int pieces = 8) {
  auto provider = [body, pieces](std::size_t offset, httplib::DataSink& sink) {
    std::size_t piece = body.size() / static_cast<std::size_t>(pieces) + 1;
    std::size_t count = std::min(piece, body.size() - offset);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sink.write(body.data() + offset, count);  // a sized body ends by its length
    return true;
  };
  if (length) {
    response.set_content_provider(
        body.size(), "application/octet-stream",
        [provider](std::size_t offset, std::size_t, httplib::DataSink& sink) { return provider(offset, sink); });
  } else {
    auto sent = std::make_shared<std::size_t>(0);
    response.set_chunked_content_provider("application/octet-stream",
                                          [provider, sent, body](std::size_t, httplib::DataSink& sink) {
                                            std::size_t before = *sent;
                                            std::size_t piece = body.size() / 8 + 1;
                                            *sent = std::min(body.size(), before + piece);
                                            sink.write(body.data() + before, *sent - before);
                                            if (*sent == body.size()) sink.done();
                                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                            return true;
                                          });
  }
}

class HttpFileDownloadTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("download-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    target = dir / "brinzel_title.par";
  }
  void TearDown() override {
    server.stop();
    fs::remove_all(dir);
  }

  // Runs one job against the test server and returns what it reported.
  std::vector<Notification> download(const std::string& path = "/games/brinzel/brinzel_title.zip", Access access = {},
                                     std::uint32_t step = 0, std::function<bool()> quit = {}) {
    if (access.serverUrl.empty()) access.serverUrl = server.url();
    std::vector<Notification> seen;
    job = std::make_unique<HttpFileDownload>(nullptr, target.string(), path, access.cookie, access.authorization,
                                             access.serverUrl, 3,
                                             std::make_unique<FakeServices>(&clock, step, &seen, quit));
    job->timeoutMs = 2000;
    job->check = check;
    job->run();
    return seen;
  }

  std::vector<fs::path> filesInDir() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
    return files;
  }

  std::atomic<std::uint32_t> clock{0};
  TestHttpServer server{[this] { return clock.load(); }};
  fs::path dir;
  fs::path target;
  std::unique_ptr<HttpFileDownload> job;
  std::function<std::string(const std::string&)> check;
};

const Notification finished{3, 100};
const Notification failedReport{3, 101};

TEST_F(HttpFileDownloadTest, StoresTheBodyAndReportsProgressOnlyWithContentLength) {
  const std::string body = pattern(200000);
  server.routes().Get("/with", [&](const httplib::Request&, httplib::Response& r) { serveInPieces(r, body, true); });
  server.routes().Get("/without",
                      [&](const httplib::Request&, httplib::Response& r) { serveInPieces(r, body, false); });
  server.start();

  // The clock moves 200 ms on every reading: each chunk may report.
  std::vector<Notification> seen = download("/with", {}, 200);
  EXPECT_EQ(job->errorText(), "");
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.back(), finished);
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(seen[i].code, 3);
    EXPECT_GE(seen[i].value, 0);
    EXPECT_LE(seen[i].value, 99);
    if (i > 0) {
      EXPECT_GT(seen[i].value, seen[i - 1].value) << "percent repeated";
    }
  }
  EXPECT_EQ(slurp(target), body);

  fs::remove(target);
  EXPECT_EQ(download("/without", {}, 200), std::vector<Notification>{finished});
  EXPECT_EQ(slurp(target), body);
  EXPECT_EQ(filesInDir(), (std::vector<fs::path>{"brinzel_title.par", "brinzel_title.par.sum"}));
}

TEST_F(HttpFileDownloadTest, BodyLargerThanTheReadBufferArrivesWhole) {
  // Several megabytes make the connection hold back and resume the transfer.
  const std::string body = pattern(3 * 1024 * 1024 + 17);
  server.routes().Get(
      "/big", [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "application/octet-stream"); });
  server.start();
  EXPECT_EQ(download("/big").back(), finished) << job->errorText();
  EXPECT_TRUE(slurp(target) == body);
}

TEST_F(HttpFileDownloadTest, ProgressIsRateLimited) {
  const std::string body = pattern(200000);
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) { serveInPieces(r, body, true); });
  server.start();
  // A clock that barely moves: no chunk comes 150 ms after the last report.
  EXPECT_EQ(download("/f", {}, 1), std::vector<Notification>{finished});
}

TEST_F(HttpFileDownloadTest, FreshnessDecidesOnSizeDateAndTheIntegrityRecord) {
  const std::string body = pattern(5000);
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    r.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
    r.set_content(body, "application/octet-stream");
  });
  server.start();
  // 1 when the job replaced the file (a new one is renamed in), 0 when it kept it.
  auto fetch = [&] {
    struct stat before {};
    ::stat(target.c_str(), &before);
    EXPECT_EQ(download("/f"), std::vector<Notification>{finished}) << job->errorText();
    EXPECT_TRUE(slurp(target) == body);
    struct stat after {};
    ::stat(target.c_str(), &after);
    return before.st_ino == after.st_ino ? 0 : 1;
  };

  // Same size, newer than Last-Modified, but no record of ours: fetched.
  std::ofstream(target, std::ios::binary) << std::string(5000, 'L');
  EXPECT_EQ(fetch(), 1);
  // Now committed with its record: one request, kept.
  std::size_t before = server.requests().size();
  EXPECT_EQ(fetch(), 0);
  EXPECT_EQ(server.requests().size(), before + 1);

  // Changed in place, size and date kept (bit rot): counts as missing.
  auto written = fs::last_write_time(target);
  {
    std::fstream rot(target, std::ios::binary | std::ios::in | std::ios::out);
    rot.seekp(1234);
    rot.put('#');
  }
  fs::last_write_time(target, written);
  EXPECT_EQ(fetch(), 1);
  EXPECT_EQ(fetch(), 0);

  // Older than the server's copy, or another size: fetched whatever the record.
  fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
  EXPECT_EQ(fetch(), 1);
  fs::resize_file(target, 4000);
  EXPECT_EQ(fetch(), 1);
}

TEST_F(HttpFileDownloadTest, NotModifiedKeepsTheFile) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.status = 304; });
  server.start();
  std::ofstream(target, std::ios::binary) << "cached";
  EXPECT_EQ(download("/f"), std::vector<Notification>{finished});
  EXPECT_EQ(slurp(target), "cached");
}

TEST_F(HttpFileDownloadTest, ThreeFailedAttemptsAtZeroFiveAndFifteenSeconds) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
  server.start();
  EXPECT_EQ(download("/f"), std::vector<Notification>{failedReport});
  EXPECT_EQ(job->errorText(), "HttpFileDownload (line 273) : bad http response 500 for " + server.host() + "/f");
  std::vector<TestHttpServer::Seen> seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].atMs, 0u);
  EXPECT_EQ(seen[1].atMs, 5000u);
  EXPECT_EQ(seen[2].atMs, 15000u);
}

TEST_F(HttpFileDownloadTest, NoServerFailsWithTheSendText) {
  server.start();
  std::string url = server.url();
  server.stop();  // nobody listens on that port any more
  Access access{"", "", url};
  EXPECT_EQ(download("/f", access), std::vector<Notification>{failedReport});
  EXPECT_EQ(job->errorText().rfind("HttpFileDownload (line 245) : error from HttpSendRequest(...): \nError code: ", 0),
            0u)
      << job->errorText();
  EXPECT_NE(job->errorText().find("\n for " + server.host() + "/f"), std::string::npos);
}

TEST_F(HttpFileDownloadTest, FollowsThreeRedirectsAndRefusesTheFourth) {
  const std::string body = "redirected body";
  server.routes().Get(R"(/hop/(\d+))", [&](const httplib::Request& request, httplib::Response& r) {
    int hop = std::stoi(request.matches[1]);
    if (hop == 3) return r.set_content(body, "application/octet-stream");
    r.status = 302;
    // Absolute with the port, then relative to the folder, then a plain path.
    if (hop == 0) r.set_header("Location", server.url() + "/hop/1");
    else if (hop == 1) r.set_header("Location", "2");
    else r.set_header("Location", "/hop/" + std::to_string(hop + 1));
  });
  server.start();
  EXPECT_EQ(download("/hop/0"), std::vector<Notification>{finished}) << job->errorText();
  EXPECT_EQ(slurp(target), body);
  std::vector<std::string> paths;
  for (const auto& seen : server.requests()) paths.push_back(seen.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/hop/0", "/hop/1", "/hop/2", "/hop/3"}));
}

TEST_F(HttpFileDownloadTest, RedirectFailures) {
  server.routes().Get(R"(/loop/(\d+))", [](const httplib::Request& request, httplib::Response& r) {
    r.status = 302;
    r.set_header("Location", "/loop/" + std::to_string(std::stoi(request.matches[1]) + 1));
  });
  server.routes().Get("/nowhere", [](const httplib::Request&, httplib::Response& r) { r.status = 301; });
  server.routes().Get("/secure", [](const httplib::Request&, httplib::Response& r) {
    r.status = 302;
    r.set_header("Location", "file:///etc/passwd");
  });
  server.routes().Get("/away", [this](const httplib::Request&, httplib::Response& r) {
    r.status = 302;
    r.set_header("Location", "http://localhost:" + std::to_string(server.port) + "/broken");
  });
  server.routes().Get("/broken", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
  server.start();

  EXPECT_EQ(download("/loop/0"), std::vector<Notification>{failedReport});
  EXPECT_EQ(job->errorText(), "HttpFileDownload (line 159) : redirect limit (3) reached");
  EXPECT_EQ(server.requests().size(), 4u);

  download("/nowhere");
  EXPECT_EQ(job->errorText(),
            "HttpFileDownload (line 348) : error from HttpQueryInfo() [no location header] value = 12150");
  download("/secure");
  EXPECT_NE(job->errorText().find("unsupported redirect location [file:///etc/passwd]"), std::string::npos);
  EXPECT_FALSE(fs::exists(target));

  // A failure after a redirect names the server it came from, with the job's path.
  EXPECT_EQ(download("/away"), std::vector<Notification>{failedReport});
  EXPECT_EQ(job->errorText(), "HttpFileDownload (line 273) : bad http response 500 for localhost:" +
                                  std::to_string(server.port) + "/away");
}

TEST_F(HttpFileDownloadTest, SendsCookieAndAuthorizationOnlyWhenSet) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "text/plain"); });
  server.start();
  download("/f", {"", "", ""});
  download("/f", {"session=42", "Basic abc", ""});
  std::vector<TestHttpServer::Seen> seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].headers.count("Cookie"), 0u);
  EXPECT_EQ(seen[0].headers.count("Authorization"), 0u);
  EXPECT_EQ(seen[1].headers.find("Cookie")->second, "session=42");
  EXPECT_EQ(seen[1].headers.find("Authorization")->second, "Basic abc");
  EXPECT_EQ(seen[1].headers.find("Accept")->second, "application/octet-stream");
  EXPECT_EQ(seen[1].path, "/f");
}

TEST_F(HttpFileDownloadTest, QuitDuringTheBodyReportsNothingAndKeepsTheFile) {
  const std::string body = pattern(100000);
  std::atomic<bool> halfSent{false};
  std::atomic<bool> release{false};
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content_provider(body.size(), "application/octet-stream",
                           [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             if (offset > 0) {
                               // Stall until the test lets go.
                               for (int i = 0; i < 200 && !release; ++i)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
                               return false;
                             }
                             sink.write(body.data(), body.size() / 2);
                             halfSent = true;
                             return true;
                           });
  });
  server.start();
  std::ofstream(target, std::ios::binary) << "old copy";
  std::vector<Notification> seen = download("/f", {}, 0, [&] { return halfSent.load(); });
  release = true;
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(job->wasInterrupted());
  EXPECT_EQ(job->errorText(), "HttpFileDownload (line 418) : download interrupted.");
  EXPECT_EQ(slurp(target), "old copy");
  EXPECT_EQ(filesInDir(), std::vector<fs::path>{"brinzel_title.par"});
}

TEST_F(HttpFileDownloadTest, AQuitEndsTheJobWhereverTheServerStalls) {
  // Header lines or body bytes every 4 s keep the no-progress time-out from
  // ever firing, and the connect time-out is far off: only the quit request
  // can end these jobs.
  for (StallingServer::Stage stage :
       {StallingServer::Stage::connect, StallingServer::Stage::headers, StallingServer::Stage::body}) {
    StallingServer stalling(stage);
    int asks = 0;
    auto quit = [&] { return ++asks > 5 && (stage == StallingServer::Stage::connect || stalling.stalled() > 0); };
    std::vector<Notification> seen;
    job = std::make_unique<HttpFileDownload>(nullptr, target.string(), "/f", "", "", stalling.url(), 3,
                                             std::make_unique<FakeServices>(&clock, 0, &seen, quit));
    job->timeoutMs = 600000;
    job->run();
    EXPECT_TRUE(job->wasInterrupted()) << static_cast<int>(stage) << " " << job->errorText();
    EXPECT_EQ(job->errorText(), "HttpFileDownload (line 418) : download interrupted.");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(stalling.stalled(), stage == StallingServer::Stage::connect ? 0 : 1);
    EXPECT_TRUE(filesInDir().empty());
  }
}

TEST_F(HttpFileDownloadTest, BodyCutShortFailsAndKeepsTheFile) {
  const std::string body = pattern(100000);
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content_provider(body.size(), "application/octet-stream",
                           [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             if (offset > 0) return false;  // hang up half way
                             sink.write(body.data(), body.size() / 2);
                             return true;
                           });
  });
  server.start();
  std::ofstream(target, std::ios::binary) << "old copy";
  EXPECT_EQ(download("/f"), std::vector<Notification>{failedReport});
  EXPECT_EQ(job->errorText().rfind("HttpFileDownload (line 433) : error from InternetReadFile() value = ", 0), 0u)
      << job->errorText();
  EXPECT_EQ(slurp(target), "old copy");
  EXPECT_EQ(filesInDir(), std::vector<fs::path>{"brinzel_title.par"});
}

TEST_F(HttpFileDownloadTest, UnwritableTargetFails) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "text/plain"); });
  server.start();
  target = dir / "missing-folder" / "file.par";
  EXPECT_EQ(download("/f"), std::vector<Notification>{failedReport});
  EXPECT_EQ(job->errorText().rfind(
                "HttpFileDownload (line 80) : open write handle failed for " + target.string() + ",  error ", 0),
            0u)
      << job->errorText();
}

TEST_F(HttpFileDownloadTest, ServerAddressesAsPeopleWriteThem) {
  server.routes().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "x/y"); });
  server.start();
  const std::string hostPort = server.host();
  struct Case {
    std::string serverUrl;
    std::string seenPath;
  };
  const Case cases[] = {
      {server.url(), "/games/x.zip"},
      {server.url() + "/", "/games/x.zip"},
      {hostPort, "/games/x.zip"},  // a bare host name means plain http
      {server.url() + "/brinzel", "/brinzel/games/x.zip"},
      {server.url() + "/cdn/brinzel/", "/cdn/brinzel/games/x.zip"},
  };
  for (const Case& c : cases) {
    std::size_t before = server.requests().size();
    EXPECT_EQ(download("/games/x.zip", {"", "", c.serverUrl}), std::vector<Notification>{finished})
        << c.serverUrl << ": " << job->errorText();
    ASSERT_EQ(server.requests().size(), before + 1) << c.serverUrl;
    EXPECT_EQ(server.requests().back().path, c.seenPath) << c.serverUrl;
  }
  for (const std::string& refused : {server.url() + "/?v=1", "http://user:pw@" + hostPort + "/", "ftp://" + hostPort}) {
    EXPECT_EQ(download("/games/x.zip", {"", "", refused}), std::vector<Notification>{failedReport}) << refused;
    EXPECT_NE(job->errorText().find("bad server address"), std::string::npos) << job->errorText();
  }
}

TEST_F(HttpFileDownloadTest, ABrokenPackNeverReplacesTheCachedCopy) {
  const fs::path zip = dir / "source.zip";
  std::string noise(50000, '\0');
  std::uint32_t seed = 7;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  writeZip(zip, {{"a.txt", noise.substr(0, 30000)}, {"b.bin", noise.substr(30000), false}});
  const std::vector<unsigned char> good = readBytes(zip);
  fs::remove(zip);
  std::vector<unsigned char> flipped = good;  // same size, 16 bytes inside the stored entry
  for (std::size_t i = 0; i < 16; ++i) flipped[flipped.size() - 12000 + i] ^= 0x5a;
  const std::string goodText(good.begin(), good.end());
  const std::string flippedText(flipped.begin(), flipped.end());
  server.routes().Get("/good", [&](const httplib::Request&, httplib::Response& r) { r.set_content(goodText, "x/y"); });
  server.routes().Get("/flipped",
                      [&](const httplib::Request&, httplib::Response& r) { r.set_content(flippedText, "x/y"); });
  server.routes().Get("/short-length", [&](const httplib::Request&, httplib::Response& r) {
    // Content-Length smaller than the body: the transfer ends torn.
    r.set_content_provider(goodText.size() - 5000, "x/y", [&](std::size_t, std::size_t, httplib::DataSink& sink) {
      sink.write(goodText.data(), goodText.size());
      return true;
    });
  });
  server.start();
  check = &PackCheck::problems;

  ASSERT_EQ(download("/good"), std::vector<Notification>{finished}) << job->errorText();
  IntegrityRecord committed;
  ASSERT_TRUE(IntegrityRecord::load(target.string(), committed));
  for (const char* path : {"/flipped", "/short-length"}) {
    fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(24));  // makes it stale
    EXPECT_EQ(download(path), std::vector<Notification>{failedReport}) << path;
    EXPECT_NE(job->errorText().find("downloaded file failed its check"), std::string::npos) << job->errorText();
    EXPECT_TRUE(readBytes(target) == good) << path;
    EXPECT_TRUE(IntegrityRecord::matches(target.string())) << path;
    EXPECT_EQ(filesInDir(), (std::vector<fs::path>{"brinzel_title.par", "brinzel_title.par.sum"}));
  }
}

TEST_F(HttpFileDownloadTest, ADamagedCachedCopyIsFetchedAgainOnce) {
  const std::string body = pattern(40000);
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    r.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
    r.set_content(body, "x/y");
  });
  server.start();
  ASSERT_EQ(download("/f"), std::vector<Notification>{finished});
  // Sixteen flipped bytes, size and date kept, as a damaged copy would be.
  std::string damaged = body;
  for (std::size_t i = 0; i < 16; ++i) damaged[20000 + i] ^= 0x5a;
  auto written = fs::last_write_time(target);
  std::ofstream(target, std::ios::binary | std::ios::trunc) << damaged;
  fs::last_write_time(target, written);
  std::size_t before = server.requests().size();
  EXPECT_EQ(download("/f"), std::vector<Notification>{finished});
  EXPECT_TRUE(slurp(target) == body);
  EXPECT_EQ(server.requests().size(), before + 1);
}

TEST_F(HttpFileDownloadTest, StaleTemporaryFilesOfOursGoEverythingElseStays) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "x/y"); });
  server.start();
  for (const char* name :
       {"brinzel_title.par.part-Ab12Cd", "brinzel_title.par.sum.part-zz99ZZ", "brinzel_game.par.part-Ab12Cd",
        "brinzel_title.par.part-toolong1", "notes.txt", "brinzel_title.par.partial"})
    std::ofstream(dir / name) << "left over";
  // One still being written by another running copy: locked.
  const fs::path busy = dir / "brinzel_title.par.part-Busy01";
  std::ofstream(busy) << "in progress";
  int writer = ::open(busy.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  EXPECT_EQ(download("/f"), std::vector<Notification>{finished}) << job->errorText();
  ::close(writer);
  std::vector<fs::path> files = filesInDir();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<fs::path>{"brinzel_game.par.part-Ab12Cd", "brinzel_title.par",
                                          "brinzel_title.par.part-Busy01", "brinzel_title.par.part-toolong1",
                                          "brinzel_title.par.partial", "brinzel_title.par.sum", "notes.txt"}));
}

TEST_F(HttpFileDownloadTest, TwoCopiesOnOneCacheBothFinishAndNoneReadsATornFile) {
  const std::string oldBody = pattern(300000);
  std::string newBody = oldBody;
  std::reverse(newBody.begin(), newBody.end());
  server.routes().Get("/f",
                      [&](const httplib::Request&, httplib::Response& r) { serveInPieces(r, newBody, true, 20); });
  server.start();
  std::ofstream(target, std::ios::binary) << oldBody;

  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, reads{0};
  std::thread reader([&] {
    while (!done) {
      std::string seen = slurp(target);
      if (seen != oldBody && seen != newBody) ++torn;
      ++reads;
    }
  });
  auto copy = [&](std::vector<Notification>* seen, std::unique_ptr<HttpFileDownload>* slot) {
    *slot = std::make_unique<HttpFileDownload>(nullptr, target.string(), "/f", "", "", server.url(), 3,
                                               std::make_unique<FakeServices>(&clock, 0, seen, nullptr));
    (*slot)->run();
  };
  std::vector<Notification> firstSeen, secondSeen;
  std::unique_ptr<HttpFileDownload> first, second;
  std::thread a(copy, &firstSeen, &first), b(copy, &secondSeen, &second);
  a.join();
  b.join();
  done = true;
  reader.join();
  EXPECT_EQ(firstSeen.back(), finished) << first->errorText();
  EXPECT_EQ(secondSeen.back(), finished) << second->errorText();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(torn.load(), 0);
  EXPECT_TRUE(slurp(target) == newBody);
  EXPECT_TRUE(IntegrityRecord::matches(target.string()));
  EXPECT_EQ(filesInDir().size(), 2u);
}

}  // namespace
