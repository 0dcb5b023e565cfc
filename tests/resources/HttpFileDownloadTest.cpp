/*
 * Runs download jobs against a local HTTP server and checks what each one leaves behind: the
 * notifications sent, the error text, the requests the server saw and the files in the cache
 * folder. A test registers its routes, starts the server and calls the fixture's download(), which
 * builds a job around fake services, runs it to its end and returns its notifications. The fake
 * services and the test server share one atomic clock that moves only when it is read or slept on,
 * so retry pauses take no real time and request times can be compared exactly. Several tests run
 * jobs one after another on the same target, because the file and the record left by one job
 * decide what the next one asks for.
 */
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

// One call to notify(), without its window argument. The defaulted comparison lets a test compare
// a job's whole report with an expected vector, so a surplus or repeated notification fails as
// surely as a missing one.
struct Notification {
  int code;
  int value;
  bool operator==(const Notification&) const = default;
};

// Surroundings under the test's control: the clock moves by `step` ms on
// every reading and by the full pause on every sleep.
struct FakeServices : DownloadServices {
  // Shared with the test server, which reads it through a callback, and in one test with a second
  // job on another thread; hence the atomic. Not owned: it must outlive the job.
  std::atomic<std::uint32_t>* clock;
  std::uint32_t step;
  // Points at a vector owned by the caller. It has to stay alive while the job runs, and a job
  // must not be run again once that vector is gone.
  std::vector<Notification>* seen;
  // An empty function means that a quit is not requested at any time.
  std::function<bool()> quit;

  FakeServices(std::atomic<std::uint32_t>* clock, std::uint32_t step, std::vector<Notification>* seen,
               std::function<bool()> quit)
      : clock(clock), step(step), seen(seen), quit(std::move(quit)) {}
  void notify(platform::HWND, int code, int value) override { seen->push_back({code, value}); }
  // Returns at once and only moves the clock, so a 5000 ms retry pause costs the test nothing yet
  // still shows in the times the server notes.
  void sleepMs(int ms) override { *clock += static_cast<std::uint32_t>(ms); }
  // Yields the time after the step is added: with a step of 200 and a clock at 0 the first reading
  // is 200, the second 400. With a step of 0 time stands still except for sleeps.
  std::uint32_t nowMs() override { return *clock += step; }
  bool quitPending() override { return quit && quit(); }
  void notice(platform::HWND, const std::string& text) override { notices.push_back(text); }
  std::vector<std::string> notices;
};

// What a test may vary about the connection. Empty cookie and authorization strings go to the job
// as they are; an empty serverUrl is replaced by the test server's address in download().
struct Access {
  std::string cookie;
  std::string authorization;
  std::string serverUrl;
};

// Repeats the 23 letters A to W. The period shares no factor with powers of two, so a block lost,
// doubled or shifted by a buffer size would change the bytes at that place, and a comparison with
// the original would show it.
std::string pattern(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('A' + i % 23);
  return body;
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so a
// comparison with a non-empty body fails in both cases.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A body served in pieces with a pause between them, so the client reads
// it in several chunks; `length` true sends a Content-Length.
void serveInPieces(httplib::Response& response, const std::string& body, bool length, int pieces = 8) {
  // Captures the body by value because httplib calls the provider after the route handler has
  // returned, when the handler's own arguments are gone.
  auto provider = [body, pieces](std::size_t offset, httplib::DataSink& sink) {
    // The added 1 makes up for the division rounding down and keeps a piece from being empty. For
    // 200000 bytes in 8 pieces it gives 25001, so seven full pieces and a last one of 24993.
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
    // Counts the bytes already sent. It is shared rather than captured by value, so the count
    // carries over from one call to the next even if httplib copies the provider.
    auto sent = std::make_shared<std::size_t>(0);
    response.set_chunked_content_provider("application/octet-stream",
                                          [provider, sent, body](std::size_t, httplib::DataSink& sink) {
                                            std::size_t before = *sent;
                                            std::size_t piece = body.size() / 8 + 1;
                                            *sent = std::min(body.size(), before + piece);
                                            sink.write(body.data() + before, *sent - before);
                                            // A chunked body has no length to end by, so done()
                                            // must mark its end; without it httplib would go on
                                            // calling the provider.
                                            if (*sent == body.size()) sink.done();
                                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                            return true;
                                          });
  }
}

// Gives each test its own cache folder, a server that is not yet started and the settings that
// download() copies into each new job. A test changes timeoutMs, check, maxBytes or target before
// the call, and the change lasts for its later downloads too.
class HttpFileDownloadTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test's name keep test processes that run side by side out of each
    // other's folder.
    dir = fs::temp_directory_path() / ("download-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left; tests that list the
    // folder count on starting with nothing in it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    target = dir / "brinzel_title.par";
  }
  void TearDown() override {
    // The server goes first, so that no request is still being served while the folder is removed.
    server.stop();
    fs::remove_all(dir);
  }

  // Runs one job against the test server and returns what it reported.
  std::vector<Notification> download(const std::string& path = "/games/brinzel/brinzel_title.zip", Access access = {},
                                     std::uint32_t step = 0, std::function<bool()> quit = {}) {
    if (access.serverUrl.empty()) access.serverUrl = server.url();
    std::vector<Notification> seen;
    // The services write into the local `seen`, so the job may only run inside this call.
    // Afterwards tests ask it just for its texts and its interrupted state.
    auto services = std::make_unique<FakeServices>(&clock, step, &seen, quit);
    // The job takes ownership of the services below. This plain pointer stays good because the
    // fixture keeps the job alive after run(), and it is the way to reach the notices.
    FakeServices* kept = services.get();
    job = std::make_unique<HttpFileDownload>(nullptr, target.string(), path, access.cookie, access.authorization,
                                             access.serverUrl, 3, std::move(services));
    job->timeoutMs = timeoutMs;
    job->check = check;
    if (maxBytes > 0) job->maxBytes = maxBytes;
    // Runs on the calling thread and returns when the job is over, whether finished, failed or
    // interrupted, so the results can be read without waiting.
    job->run();
    // Replaces the notices of the previous download, so a test sees those of its latest job only.
    notices = kept->notices;
    return seen;
  }

  // Gives bare names without the folder, so that a temporary file left behind shows up as an extra
  // entry in the comparison.
  std::vector<fs::path> filesInDir() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename());
    return files;
  }

  // Declared before the server, whose callback reads it. Members are destroyed in reverse order,
  // so the clock outlives the server. It is not reset between downloads of one test.
  std::atomic<std::uint32_t> clock{0};
  TestHttpServer server{[this] { return clock.load(); }};
  fs::path dir;
  fs::path target;
  // Holds the latest job after download() returns, so that errorText(), notice() and
  // wasInterrupted() can still be asked. The next download destroys it.
  std::unique_ptr<HttpFileDownload> job;
  std::function<std::string(const std::string&)> check;
  int timeoutMs = 2000;
  long long maxBytes = 0;  // 0: the job's own
  std::vector<std::string> notices;
};

// The 3 is the code handed to each job's constructor, which comes back with its notifications.
// Progress uses the values 0 to 99, so 100 for success and 101 for failure cannot be mistaken for
// a percentage.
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
  // At least two progress reports and the final one. The exact number depends on how the body
  // falls into chunks on the way, so only a lower bound is checked.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.back(), finished);
  // Leaves out the last entry, which is the final report. The ones before it must rise strictly
  // from chunk to chunk and stay below 100.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(seen[i].code, 3);
    EXPECT_GE(seen[i].value, 0);
    EXPECT_LE(seen[i].value, 99);
    if (i > 0) {
      EXPECT_GT(seen[i].value, seen[i - 1].value) << "percent repeated";
    }
  }
  EXPECT_EQ(slurp(target), body);

  // Removes the file but not its record, so the second body has to be written anew and the content
  // check below cannot pass on the first job's file.
  fs::remove(target);
  // Without a length there is nothing to work a percentage out from, so the final report is the
  // only one, although the clock would allow more.
  EXPECT_EQ(download("/without", {}, 200), std::vector<Notification>{finished});
  EXPECT_EQ(slurp(target), body);
  // The target and its record are all that may remain; a temporary file from either download would
  // be listed here.
  EXPECT_EQ(filesInDir(), (std::vector<fs::path>{"brinzel_title.par", "brinzel_title.par.sum"}));
}

TEST_F(HttpFileDownloadTest, BodyLargerThanTheReadBufferArrivesWhole) {
  // Several megabytes make the connection hold back and resume the transfer.
  const std::string body = pattern(3 * 1024 * 1024 + 17);
  server.routes().Get(
      "/big", [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "application/octet-stream"); });
  server.start();
  EXPECT_EQ(download("/big").back(), finished) << job->errorText();
  // Compared as a truth value, since EXPECT_EQ would print megabytes of text on a mismatch.
  EXPECT_TRUE(slurp(target) == body);
}

// The server's real pauses between pieces don't count here: the job sees only the fake clock,
// which moves 1 ms with each reading. A body of eight pieces therefore ends long before 150 ms
// have gone by on it.
TEST_F(HttpFileDownloadTest, ProgressIsRateLimited) {
  const std::string body = pattern(200000);
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) { serveInPieces(r, body, true); });
  server.start();
  // A clock that barely moves: no chunk comes 150 ms after the last report.
  EXPECT_EQ(download("/f", {}, 1), std::vector<Notification>{finished});
}

TEST_F(HttpFileDownloadTest, FreshnessDecidesOnSizeRecordAndTheRecordedDate) {
  // A server that ignores every condition: the job judges its 200 itself.
  std::string body = pattern(5000);
  // The handler refers to this and to the body, so changing either one changes what the server
  // sends from the next request on.
  std::string modified = "Wed, 21 Oct 2015 07:28:00 GMT";
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    r.set_header("Last-Modified", modified);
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
    // The new file exists beside the old one until the rename, so the two cannot have the same
    // inode number: an equal number means the file was left in place. The contents alone could not
    // tell a kept copy from an identical one fetched again.
    return before.st_ino == after.st_ino ? 0 : 1;
  };

  // Same size, newer than Last-Modified, but no record of ours: fetched.
  std::ofstream(target, std::ios::binary) << std::string(5000, 'L');
  EXPECT_EQ(fetch(), 1);
  // Now committed with its record: one request, kept.
  std::size_t before = server.requests().size();
  EXPECT_EQ(fetch(), 0);
  // Keeping the copy still costs one request, since the server's date has to be learned before it
  // can be compared with the record.
  EXPECT_EQ(server.requests().size(), before + 1);

  // Changed in place, size and date kept (bit rot): counts as missing.
  auto written = fs::last_write_time(target);
  {
    std::fstream rot(target, std::ios::binary | std::ios::in | std::ios::out);
    rot.seekp(1234);
    rot.put('#');
  }
  // Puts the date back so that neither size nor date gives the damage away; only a look at the
  // contents against the record can.
  fs::last_write_time(target, written);
  EXPECT_EQ(fetch(), 1);
  EXPECT_EQ(fetch(), 0);

  // The file's own date says nothing: a server clock far ahead of ours
  // (the copy looks twenty years older than the server's date) still keeps it.
  fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
  EXPECT_EQ(fetch(), 0);
  // Any other date on the server, older (a roll-back of the same size) or
  // newer, fetches it; so does another size.
  for (const char* date : {"Tue, 20 Oct 2015 07:28:00 GMT", "Thu, 22 Oct 2015 07:28:00 GMT"}) {
    modified = date;
    // Reversing keeps the size of 5000 but changes the bytes, so a job that wrongly kept its copy
    // would fail the content check in fetch(). The second turn restores the first body, which by
    // then differs from the one on disk.
    std::reverse(body.begin(), body.end());
    EXPECT_EQ(fetch(), 1) << date;
    EXPECT_EQ(fetch(), 0) << date;
  }
  // The date stays as the last turn of the loop left it, so the size, now 5005 instead of 5000, is
  // the only sign of a change.
  body += "grown";
  EXPECT_EQ(fetch(), 1);
  // Without a Last-Modified the server's copy is never known to be ours.
  modified.clear();
  // Body and size are the same as on disk here, so it is the lack of a date that leads to the
  // fetch.
  EXPECT_EQ(fetch(), 1);
}

TEST_F(HttpFileDownloadTest, ACurrentCopyCostsAConditionalRequestAndNoBody) {
  const std::string body = pattern(70000);
  const std::string modified = "Wed, 21 Oct 2015 07:28:00 GMT";
  std::string etag = "\"5f3a-v1\"";
  int bodies = 0;
  // As a real server does: 304 when every condition sent holds.
  server.routes().Get("/f", [&](const httplib::Request& request, httplib::Response& r) {
    // Needed besides `current`, which is also true when a request has no conditions at all.
    // Answering such a request with 304 would leave a first download without a body.
    bool conditional = request.has_header("If-Modified-Since") || request.has_header("If-None-Match");
    bool current =
        (!request.has_header("If-Modified-Since") || request.get_header_value("If-Modified-Since") == modified) &&
        (!request.has_header("If-None-Match") || request.get_header_value("If-None-Match") == etag);
    r.set_header("Last-Modified", modified);
    if (!etag.empty()) r.set_header("ETag", etag);
    if (conditional && current) {
      r.status = 304;
      return;
    }
    // Counts only full answers, so the tests below can tell a body sent again from a mere
    // confirmation.
    ++bodies;
    r.set_content(body, "application/octet-stream");
  });
  server.start();

  ASSERT_EQ(download("/f"), std::vector<Notification>{finished}) << job->errorText();
  // With no file and no record yet, there is neither a date nor a tag to ask on.
  EXPECT_EQ(server.requests()[0].headers.count("If-Modified-Since"), 0u);
  EXPECT_EQ(server.requests()[0].headers.count("If-None-Match"), 0u);
  IntegrityRecord record;
  ASSERT_TRUE(IntegrityRecord::load(target.string(), record));
  EXPECT_EQ(record.etag, etag);
  struct stat first {};
  ::stat(target.c_str(), &first);

  EXPECT_EQ(download("/f"), std::vector<Notification>{finished}) << job->errorText();
  const TestHttpServer::Seen asked = server.requests().back();
  EXPECT_EQ(asked.headers.find("If-Modified-Since")->second, modified);
  EXPECT_EQ(asked.headers.find("If-None-Match")->second, etag);
  // Still one: the second job was answered with 304 and finished on the copy it had, which the
  // unchanged inode below confirms.
  EXPECT_EQ(bodies, 1);
  struct stat second {};
  ::stat(target.c_str(), &second);
  EXPECT_EQ(first.st_ino, second.st_ino);

  // A new version under another tag, the date left as it was: fetched,
  // and its tag recorded.
  etag = "\"5f3a-v2\"";
  // The job sends the recorded v1 tag with a date that still holds. The tag no longer matches, so
  // the server sends the body again even though the date says nothing has changed.
  EXPECT_EQ(download("/f"), std::vector<Notification>{finished});
  EXPECT_EQ(bodies, 2);
  ASSERT_TRUE(IntegrityRecord::load(target.string(), record));
  EXPECT_EQ(record.etag, etag);

  // A server without ETags: the date alone, and the old tag is forgotten.
  etag.clear();
  // Removes only the file and leaves the record with the v2 tag behind. The next job has to get a
  // full body, not a confirmation for a copy that is gone.
  fs::remove(target);
  EXPECT_EQ(download("/f"), std::vector<Notification>{finished});
  // This second run is the one that asks conditionally: the count of bodies goes from 2 to 3 with
  // the run before and stays there. Its request must carry the date but no tag, as the record was
  // rewritten without one.
  EXPECT_EQ(download("/f"), std::vector<Notification>{finished});
  EXPECT_EQ(bodies, 3);
  EXPECT_EQ(server.requests().back().headers.count("If-None-Match"), 0u);
  EXPECT_EQ(server.requests().back().headers.find("If-Modified-Since")->second, modified);
}

TEST_F(HttpFileDownloadTest, NotModifiedToARequestWithoutConditionsIsAnError) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.status = 304; });
  server.start();
  // A copy without a record of ours gives nothing to ask on.
  std::ofstream(target, std::ios::binary) << "cached";
  EXPECT_EQ(download("/f"), std::vector<Notification>{failedReport});
  EXPECT_NE(job->errorText().find("304 Not Modified to a request without conditions for " + server.host() + "/f [" +
                                  server.url() + "/f]"),
            std::string::npos)
      << job->errorText();
  // The file has no record, so it cannot stand in for the missing answer, but the failure must
  // leave its bytes alone.
  EXPECT_EQ(slurp(target), "cached");
}

TEST_F(HttpFileDownloadTest, ThreeFailedAttemptsAtZeroFiveAndFifteenSeconds) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
  server.start();
  // One final report for the whole job: the attempts that fail in between are not notified.
  EXPECT_EQ(download("/f"), std::vector<Notification>{failedReport});
  EXPECT_EQ(job->errorText(),
            "HttpFileDownload (line 273) : bad http response 500 for " + server.host() + "/f [" + server.url() + "/f]");
  std::vector<TestHttpServer::Seen> seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  // The step is 0, so only the pauses between attempts move the clock: 5000 ms after the first and
  // another 10000 ms after the second, which puts the third at 15000.
  EXPECT_EQ(seen[0].atMs, 0u);
  EXPECT_EQ(seen[1].atMs, 5000u);
  EXPECT_EQ(seen[2].atMs, 15000u);
}

TEST_F(HttpFileDownloadTest, NoServerFailsWithTheSendText) {
  // Started just to be given a port. The address is read while the server runs and used after it
  // has stopped, so the connection is refused.
  server.start();
  std::string url = server.url();
  server.stop();  // nobody listens on that port any more
  Access access{"", "", url};
  EXPECT_EQ(download("/f", access), std::vector<Notification>{failedReport});
  // rfind() with position 0 can match at the very start only, so this tests for a prefix. The
  // error number that follows is left open.
  EXPECT_EQ(job->errorText().rfind("HttpFileDownload (line 245) : error from HttpSendRequest(...): \nError code: ", 0),
            0u)
      << job->errorText();
  EXPECT_NE(job->errorText().find("\n for " + server.host() + "/f [" + url + "/f]"), std::string::npos);
  // libcurl's words for what went wrong.
  EXPECT_NE(job->errorText().find("\nMessage: Couldn't connect to server"), std::string::npos) << job->errorText();
}

TEST_F(HttpFileDownloadTest, FollowsThreeRedirectsAndRefusesTheFourth) {
  const std::string body = "redirected body";
  server.routes().Get(R"(/hop/(\d+))", [&](const httplib::Request& request, httplib::Response& r) {
    int hop = std::stoi(request.matches[1]);
    // Must come before the table below, which has entries for hops 0 to 2 only.
    if (hop == 3) return r.set_content(body, "application/octet-stream");
    // 307 and 308 are followed as 301 and 302 are: a GET (the only route).
    const int statuses[] = {302, 307, 308};
    r.status = statuses[hop];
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
  // Three redirects make four requests. The list also shows that each form of Location was
  // resolved to the intended path and that no step was asked for twice.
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
  EXPECT_EQ(job->errorText(), "HttpFileDownload (line 159) : redirect limit (3) reached [" + server.url() + "/loop/4]");
  // The server saw /loop/0 to /loop/3. The redirect to /loop/4 is the fourth: it is named in the
  // error but not requested. Four requests in all also mean that this failure is not tried again.
  EXPECT_EQ(server.requests().size(), 4u);

  download("/nowhere");
  EXPECT_EQ(job->errorText(),
            "HttpFileDownload (line 348) : error from HttpQueryInfo() [no location header] value = 12150");
  download("/secure");
  EXPECT_NE(job->errorText().find("unsupported redirect location [file:///etc/passwd]"), std::string::npos);
  // None of the failures so far may have created a target, the redirect to a local file least of
  // all.
  EXPECT_FALSE(fs::exists(target));

  // A failure after a redirect names the server it came from, with the job's path.
  EXPECT_EQ(download("/away"), std::vector<Notification>{failedReport});
  // The host is the one redirected to, the path beside it is still the job's own /away, and the
  // brackets hold the full address that failed.
  EXPECT_EQ(job->errorText(),
            "HttpFileDownload (line 273) : bad http response 500 for localhost:" + std::to_string(server.port) +
                "/away [http://localhost:" + std::to_string(server.port) + "/broken]");
}

TEST_F(HttpFileDownloadTest, SendsCookieAndAuthorizationOnlyWhenSet) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "text/plain"); });
  server.start();
  download("/f", {"", "", ""});
  download("/f", {"session=42", "Basic abc", ""});
  std::vector<TestHttpServer::Seen> seen = server.requests();
  // One request for each job, so index 0 is the run without credentials and index 1 the run with
  // them.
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
  // The quit becomes pending only after half of the body has been sent, so the job is stopped in
  // the middle of a transfer and not before it.
  std::vector<Notification> seen = download("/f", {}, 0, [&] { return halfSent.load(); });
  release = true;
  // The server's handler reads the two flags above: it ends before they go.
  server.stop();
  // An interrupted job reports neither 100 nor 101; the caller learns of it through
  // wasInterrupted().
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(job->wasInterrupted());
  EXPECT_EQ(job->errorText(), "HttpFileDownload (line 418) : download interrupted.");
  EXPECT_EQ(slurp(target), "old copy");
  // Neither a temporary file nor a record may remain. The old copy had no record, so the file
  // itself is the only entry.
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
    // Stays false for the first five questions, so the job has to keep asking while it waits. In
    // the later two stages it also waits until the server reports a stall; when stalling at
    // connect that count stays 0, so the number of questions decides alone.
    auto quit = [&] { return ++asks > 5 && (stage == StallingServer::Stage::connect || stalling.stalled() > 0); };
    std::vector<Notification> seen;
    job = std::make_unique<HttpFileDownload>(nullptr, target.string(), "/f", "", "", stalling.url(), 3,
                                             std::make_unique<FakeServices>(&clock, 0, &seen, quit));
    // Ten minutes, so a job that ends soon can only have ended through the quit request.
    job->timeoutMs = 600000;
    job->run();
    EXPECT_TRUE(job->wasInterrupted()) << static_cast<int>(stage) << " " << job->errorText();
    EXPECT_EQ(job->errorText(), "HttpFileDownload (line 418) : download interrupted.");
    EXPECT_TRUE(seen.empty());
    // One stalled connection and no more: a job that has been told to quit must not go on to
    // another attempt.
    EXPECT_EQ(stalling.stalled(), stage == StallingServer::Stage::connect ? 0 : 1);
    EXPECT_TRUE(filesInDir().empty());
  }
}

TEST_F(HttpFileDownloadTest, BodyCutShortFailsAndKeepsTheFile) {
  const std::string body = pattern(100000);
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content_provider(body.size(), "application/octet-stream",
                           [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                             // Returning false makes httplib drop the connection, so 50000 of the
                             // announced 100000 bytes arrive.
                             if (offset > 0) return false;  // hang up half way
                             sink.write(body.data(), body.size() / 2);
                             return true;
                           });
  });
  server.start();
  std::ofstream(target, std::ios::binary) << "old copy";
  EXPECT_EQ(download("/f"), std::vector<Notification>{failedReport});
  // 18 is libcurl's code for a transfer that ended before the announced length, and the words
  // after the address are libcurl's own.
  EXPECT_EQ(job->errorText().rfind("HttpFileDownload (line 433) : error from InternetReadFile() value = 18 [" +
                                       server.url() + "/f: Transferred a partial file",
                                   0),
            0u)
      << job->errorText();
  // The body is collected in a separate file, so the half that did arrive must not have touched
  // the copy already there.
  EXPECT_EQ(slurp(target), "old copy");
  EXPECT_EQ(filesInDir(), std::vector<fs::path>{"brinzel_title.par"});
}

TEST_F(HttpFileDownloadTest, UnwritableTargetFails) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "text/plain"); });
  server.start();
  // The parent folder doesn't exist and the job doesn't create it. The path still lies inside the
  // test's folder, so nothing outside is touched.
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
  // The job's path is added to whatever path the address has, with a single slash between them: an
  // address ending in /cdn/brinzel/ and the path /games/x.zip give /cdn/brinzel/games/x.zip.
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
    // The file from the previous case is still there, but the server gives no date, so each case
    // sends one new request whose path can be checked.
    ASSERT_EQ(server.requests().size(), before + 1) << c.serverUrl;
    EXPECT_EQ(server.requests().back().path, c.seenPath) << c.serverUrl;
  }
  // An address with a query, with a user name and password, or with a scheme other than HTTP is
  // refused instead of being cut down to a usable part.
  for (const std::string& refused : {server.url() + "/?v=1", "http://user:pw@" + hostPort + "/", "ftp://" + hostPort}) {
    EXPECT_EQ(download("/games/x.zip", {"", "", refused}), std::vector<Notification>{failedReport}) << refused;
    EXPECT_NE(job->errorText().find("bad server address"), std::string::npos) << job->errorText();
  }
}

TEST_F(HttpFileDownloadTest, ABrokenPackNeverReplacesTheCachedCopy) {
  const fs::path zip = dir / "source.zip";
  std::string noise(50000, '\0');
  std::uint32_t seed = 7;
  // A fixed seed makes the same bytes on each run. Taking the top eight bits of a linear
  // congruential sequence gives noise that compression can hardly shorten, so the pack keeps a
  // size close to its contents.
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  writeZip(zip, {{"a.txt", noise.substr(0, 30000)}, {"b.bin", noise.substr(30000), false}});
  const std::vector<unsigned char> good = readBytes(zip);
  // The pack was built in the cache folder, so it has to go before the listings below, which
  // expect only the target and its record.
  fs::remove(zip);
  std::vector<unsigned char> flipped = good;  // same size, 16 bytes inside the stored entry
  // The stored entry holds the last 20000 bytes of noise and comes last, with just the short
  // directory after it, so 12000 bytes before the end lies inside it. XOR with a non-zero value
  // changes each of the 16 bytes and leaves the size as it was.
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
  // Handed to each job that download() creates from here on; the other tests leave it empty and
  // run without a check.
  check = &PackCheck::problems;

  ASSERT_EQ(download("/good"), std::vector<Notification>{finished}) << job->errorText();
  IntegrityRecord committed;
  ASSERT_TRUE(IntegrityRecord::load(target.string(), committed));
  for (const char* path : {"/flipped", "/short-length"}) {
    fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(24));  // makes it stale
    // The cached copy matches its record and could be used, but the server did answer and what it
    // sent was bad, so the job reports a failure instead of falling back on the copy.
    EXPECT_EQ(download(path), std::vector<Notification>{failedReport}) << path;
    EXPECT_NE(job->errorText().find("downloaded file failed its check"), std::string::npos) << job->errorText();
    EXPECT_TRUE(readBytes(target) == good) << path;
    // The record must stay the old one together with the file. If the new record were written
    // before the check had passed, the good copy would no longer match it.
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
  // Truncates and rewrites the same file, leaving the record beside it as the first download wrote
  // it. The record is then the only witness that the bytes have changed.
  std::ofstream(target, std::ios::binary | std::ios::trunc) << damaged;
  fs::last_write_time(target, written);
  std::size_t before = server.requests().size();
  EXPECT_EQ(download("/f"), std::vector<Notification>{finished});
  EXPECT_TRUE(slurp(target) == body);
  // The damage is found on the client's side, so a single request brings the new body; there is no
  // first try that trusts the damaged copy.
  EXPECT_EQ(server.requests().size(), before + 1);
}

TEST_F(HttpFileDownloadTest, StaleTemporaryFilesOfOursGoEverythingElseStays) {
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "x/y"); });
  server.start();
  // Only the first two names may be removed: the target's name or its record's name, then .part-
  // and exactly six characters. The others differ by another title, an eight-character ending or
  // no such ending at all.
  for (const char* name :
       {"brinzel_title.par.part-Ab12Cd", "brinzel_title.par.sum.part-zz99ZZ", "brinzel_game.par.part-Ab12Cd",
        "brinzel_title.par.part-toolong1", "notes.txt", "brinzel_title.par.partial"})
    std::ofstream(dir / name) << "left over";
  // One still being written by another running copy: locked.
  const fs::path busy = dir / "brinzel_title.par.part-Busy01";
  std::ofstream(busy) << "in progress";
  int writer = ::open(busy.c_str(), O_RDONLY);
  // The lock belongs to this open file, not to the process, so the job meets it as it would meet
  // another program's. It has to be held until the download is over, since closing the descriptor
  // releases it.
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  EXPECT_EQ(download("/f"), std::vector<Notification>{finished}) << job->errorText();
  ::close(writer);
  std::vector<fs::path> files = filesInDir();
  // A directory is listed in no particular order, so the names are sorted before the comparison.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<fs::path>{"brinzel_game.par.part-Ab12Cd", "brinzel_title.par",
                                          "brinzel_title.par.part-Busy01", "brinzel_title.par.part-toolong1",
                                          "brinzel_title.par.partial", "brinzel_title.par.sum", "notes.txt"}));
}

TEST_F(HttpFileDownloadTest, TwoCopiesOnOneCacheBothFinishAndNoneReadsATornFile) {
  const std::string oldBody = pattern(300000);
  std::string newBody = oldBody;
  // Same length as the old body, so a mixture of the two could not be told by its size; the reader
  // has to compare the contents.
  std::reverse(newBody.begin(), newBody.end());
  server.routes().Get("/f",
                      [&](const httplib::Request&, httplib::Response& r) { serveInPieces(r, newBody, true, 20); });
  server.start();
  // Written before the reader starts, so there is a complete file from its first look on. It has
  // no record, so both jobs fetch the new body.
  std::ofstream(target, std::ios::binary) << oldBody;

  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, reads{0};
  std::thread reader([&] {
    while (!done) {
      std::string seen = slurp(target);
      // A rename replaces the file in one step, so each read must give the whole old body or the
      // whole new one. An empty or partial file counts as torn.
      if (seen != oldBody && seen != newBody) ++torn;
      ++reads;
    }
  });
  // Each job lands in a slot owned by the test body, so its error text can still be read after the
  // thread has ended. The two share the clock but write to separate report vectors.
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
  // Set only after both jobs have ended, so the reader covers both replacements of the file.
  done = true;
  reader.join();
  EXPECT_EQ(firstSeen.back(), finished) << first->errorText();
  EXPECT_EQ(secondSeen.back(), finished) << second->errorText();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(torn.load(), 0);
  EXPECT_TRUE(slurp(target) == newBody);
  EXPECT_TRUE(IntegrityRecord::matches(target.string()));
  // The target and its record. Both jobs had a temporary file under way in this folder at about
  // the same time, and neither may leave one behind.
  EXPECT_EQ(filesInDir().size(), 2u);
}

TEST_F(HttpFileDownloadTest, CredentialsGoOnlyToTheServerNamed) {
  // The other server: another port on the loopback is another origin, as
  // another host or scheme would be.
  TestHttpServer other;
  other.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("there", "x/y"); });
  other.routes().Get("/back", [this](const httplib::Request&, httplib::Response& r) {
    r.status = 302;
    r.set_header("Location", server.url() + "/f");
  });
  other.start();
  server.routes().Get("/f", [](const httplib::Request&, httplib::Response& r) { r.set_content("here", "x/y"); });
  server.routes().Get("/same", [](const httplib::Request&, httplib::Response& r) {
    r.status = 301;
    r.set_header("Location", "/f");
  });
  server.routes().Get("/away", [&](const httplib::Request&, httplib::Response& r) {
    r.status = 302;
    r.set_header("Location", other.url() + "/f");
  });
  server.routes().Get("/round", [&](const httplib::Request&, httplib::Response& r) {
    r.status = 307;
    r.set_header("Location", other.url() + "/back");
  });
  server.start();
  const Access player{"session=42", "Basic abc", ""};

  // 2 means that both headers were sent, 0 that neither was. A request with just one of them would
  // give 1 and fail on either side.
  auto credentials = [](const TestHttpServer::Seen& seen) {
    return seen.headers.count("Cookie") + seen.headers.count("Authorization");
  };
  EXPECT_EQ(download("/same", player), std::vector<Notification>{finished}) << job->errorText();
  EXPECT_EQ(download("/away", player), std::vector<Notification>{finished}) << job->errorText();
  EXPECT_EQ(slurp(target), "there");
  // Goes from this server to the other one and back again. The last hop must carry the credentials
  // once more, so they are held back for the foreign hop and not dropped for the rest of the
  // chain.
  EXPECT_EQ(download("/round", player), std::vector<Notification>{finished}) << job->errorText();
  EXPECT_EQ(slurp(target), "here");

  std::vector<TestHttpServer::Seen> here = server.requests(), there = other.requests();
  ASSERT_EQ(here.size(), 5u);  // /same, /f, /away, /round, /f
  for (const auto& seen : here) EXPECT_EQ(credentials(seen), 2u) << seen.path;
  ASSERT_EQ(there.size(), 2u);  // /f, /back
  for (const auto& seen : there) EXPECT_EQ(credentials(seen), 0u) << seen.path;
}

TEST_F(HttpFileDownloadTest, SizeLimitsKeepTheOldCopy) {
  const std::string big = pattern(3000);
  server.routes().Get("/announced", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(big, "application/octet-stream");
  });
  server.routes().Get("/growing", [&](const httplib::Request&, httplib::Response& r) { serveInPieces(r, big, false); });
  // 100 GB announced; a few bytes come before the client hangs up.
  server.routes().Get("/huge", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content_provider(100'000'000'000LL, "application/octet-stream",
                           [&](std::size_t, std::size_t, httplib::DataSink& sink) {
                             // Sends 3000 bytes and then drops the connection. The job has to
                             // refuse on the announced length, or the error would be about a
                             // transfer cut short.
                             sink.write(big.data(), big.size());
                             return false;
                           });
  });
  server.routes().Get("/fits", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(big.substr(0, 1000), "application/octet-stream");
  });
  server.start();
  struct Case {
    const char* path;
    long long limit;
    std::string detail;
  };
  // The limits are met in two ways: an announced length is refused before the body counts, while a
  // body without one is counted as it arrives. /growing comes in pieces of 376 bytes, so the third
  // one, at 1128, is the first to pass 1000.
  const Case cases[] = {
      {"/announced", 1000, "/announced: Content-Length 3000, at most 1000 bytes]"},
      {"/growing", 1000, "/growing: more than 1000 bytes]"},
      {"/huge", 0, "/huge: Content-Length 100000000000, at most 67108864 bytes]"},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so that what one case did to the file cannot hide what the next
    // one does.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << "old copy";
    maxBytes = c.limit;
    EXPECT_EQ(download(c.path), std::vector<Notification>{failedReport}) << c.path;
    EXPECT_NE(job->errorText().find("file larger than its size limit [" + server.url() + c.detail), std::string::npos)
        << job->errorText();
    EXPECT_EQ(slurp(target), "old copy") << c.path;
    EXPECT_EQ(filesInDir(), std::vector<fs::path>{"brinzel_title.par"}) << c.path;
  }
  maxBytes = 1000;  // a file of exactly the limit is fine
  EXPECT_EQ(download("/fits"), std::vector<Notification>{finished}) << job->errorText();
}

TEST_F(HttpFileDownloadTest, ErrorsNameTheWholeAddressWithItsBasePath) {
  server.routes().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
  server.start();
  EXPECT_EQ(download("/games/brinzel/brinzel_title.zip", {"", "", server.url() + "/brinzel/"}),
            std::vector<Notification>{failedReport});
  // The part before the brackets joins the host and the job's own path, without the base path of
  // the server address. The brackets hold the address really requested, with /brinzel in it once
  // and no doubled slash.
  EXPECT_EQ(job->errorText(), "HttpFileDownload (line 273) : bad http response 404 for " + server.host() +
                                  "/games/brinzel/brinzel_title.zip [" + server.url() +
                                  "/brinzel/games/brinzel/brinzel_title.zip]");
}

TEST_F(HttpFileDownloadTest, AVerifiedCopyPlaysWhenTheServerIsAway) {
  const std::string body = pattern(20000);
  std::atomic<int> status{200};
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    if (status != 200) {
      r.status = status;
      return;
    }
    r.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
    r.set_content(body, "application/octet-stream");
  });
  server.start();
  const std::string served = server.url();
  // Leaves a copy with a matching record, which the cases below depend on.
  ASSERT_EQ(download("/f"), std::vector<Notification>{finished});
  StallingServer silent(StallingServer::Stage::connect);

  struct Case {
    const char* name;
    std::function<std::string()> serverUrl;  // prepares the server, gives its address
    std::string reason;                      // in the failure, and in the notice
  };
  // The order matters: the first case needs the server running, and the last one stops it for
  // good. The address was saved beforehand for use after that.
  const Case cases[] = {
      {"error status",
       [&] {
         status = 503;
         return served;
       },
       "bad http response 503"},
      {"timing out", [&] { return silent.url(); }, "Timeout was reached"},
      {"refusing",
       [&] {
         server.stop();
         return served;
       },
       "Couldn't connect to server"},
  };
  // Set after the first download and kept short for the silent server, where each attempt has to
  // run into its time-out.
  timeoutMs = 300;
  for (const Case& c : cases) {
    const std::string url = c.serverUrl();
    const std::size_t asked = server.requests().size();
    EXPECT_EQ(download("/f", {"", "", url}), std::vector<Notification>{finished}) << c.name << job->errorText();
    // One attempt, no retry pauses: the verified copy stands in at once.
    if (std::string(c.name) == "error status") {
      // With a verified copy at hand the job doesn't go through the three attempts and their
      // pauses, as it does when there is nothing to fall back on.
      EXPECT_EQ(server.requests().size(), asked + 1);
    }
    ASSERT_EQ(notices.size(), 1u) << c.name;
    // The same text reaches the user through the services and stays readable on the job. The job
    // still reports 100, so the notice is the only sign that the server was not reached or not
    // usable.
    EXPECT_EQ(notices[0], job->notice());
    EXPECT_EQ(notices[0].rfind("playing from the cache: HttpFileDownload (line ", 0), 0u) << notices[0];
    EXPECT_NE(notices[0].find(c.reason), std::string::npos) << notices[0];
    EXPECT_TRUE(slurp(target) == body) << c.name;
    EXPECT_TRUE(IntegrityRecord::matches(target.string()));

    // A copy that no longer matches its record is no copy: the failure stands.
    std::string kept = slurp(target);
    // Keeps the length and changes only the contents, so the copy has to be compared with its
    // record in full before it may stand in.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << std::string(kept.size(), 'x');
    EXPECT_EQ(download("/f", {"", "", url}), std::vector<Notification>{failedReport}) << c.name;
    EXPECT_NE(job->errorText().find(c.reason), std::string::npos) << job->errorText();
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(job->notice().empty());
    // Puts the verified bytes back for the next case. The record was not touched by the failed
    // download, so the two match again.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << kept;
  }
  // A fresh cache with no server fails as it always did.
  fs::remove(target);
  // The record has to go as well, so that the folder is truly as it was before the first download.
  fs::remove(IntegrityRecord::pathOf(target.string()));
  EXPECT_EQ(download("/f", {"", "", served}), std::vector<Notification>{failedReport});
  EXPECT_TRUE(notices.empty());
}

TEST_F(HttpFileDownloadTest, AServerThatSendsTooMuchIsNoReasonToPlayFromTheCache) {
  const std::string body = pattern(5000);
  std::atomic<bool> grown{false};
  server.routes().Get("/f", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(grown ? body + body : body, "application/octet-stream");
  });
  server.start();
  // Lies between the two bodies: 5000 bytes pass, and the doubled 10000 do not.
  maxBytes = 6000;
  ASSERT_EQ(download("/f"), std::vector<Notification>{finished});
  grown = true;
  // It is there and answering: what it sends is wrong, and that is reported.
  EXPECT_EQ(download("/f"), std::vector<Notification>{failedReport});
  EXPECT_NE(job->errorText().find("file larger than its size limit"), std::string::npos) << job->errorText();
  EXPECT_TRUE(notices.empty());
  // The failure leaves the copy as it was, so it can still serve on a later run.
  EXPECT_TRUE(slurp(target) == body);
}

}  // namespace
