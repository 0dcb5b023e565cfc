/*
 * Fetches one file from a server into a local path and reports progress and outcome to a window.
 * run starts the job; request sends it, follows redirects by calling itself, and either keeps a
 * current local copy or has receiveBody fetch a new one. The body goes to a partial file that
 * replaces the local copy only after the length and the optional check are in order. Failures
 * travel as exceptions up to run, which turns them into a notification, while the interrupted flag
 * marks a job that ends without a final one.
 */
#include "resources/HttpFileDownload.h"

#include <sys/stat.h>

#include <vector>

#include "kestrune/platform/Http.h"
#include "resources/IntegrityRecord.h"
#include "resources/PartialFile.h"
#include "common/KestruneException.h"

namespace kestrune {
namespace {

constexpr const char* unit = "HttpFileDownload";
constexpr int headerNotFound = 12150;  // the classic "header not found" value
// The first request has count 0, so three redirects are followed and a fourth fails.
constexpr int maxRedirects = 3;

}  // namespace

HttpFileDownload::HttpFileDownload(platform::HWND notifyWindow, std::string localPath, std::string serverPath,
                                   std::string cookie, std::string authorization, std::string serverUrl, int notifyCode,
                                   std::unique_ptr<DownloadServices> services)
    : notifyWindow(notifyWindow),
      localPath(std::move(localPath)),
      serverPath(std::move(serverPath)),
      notifyCode(notifyCode),
      cookie(std::move(cookie)),
      authorization(std::move(authorization)),
      serverUrl(std::move(serverUrl)),
      services(std::move(services)) {}

HttpFileDownload::~HttpFileDownload() = default;

// Sends one final notification, done or failed, unless the job was interrupted. The failure text
// is in error before that notification goes out.
void HttpFileDownload::run() {
  int code = notifyDone;
  try {
    // Leftovers of a killed download; a running copy's files stay.
    PartialFile::removeStale(localPath);
    platform::Url base;
    std::string why;
    if (!platform::Url::parseServer(serverUrl, base, why))
      throw KestruneException(unit, __LINE__, "bad server address", KestruneException::Detail{serverUrl});
    hostText = base.hostText();
    Result result = request(base.below(serverPath), 0);
    if (result.status != 200 && result.status != 304)
      throw KestruneException(unit, 105, "bad http response", result.status);
  } catch (const KestruneException& e) {
    error = e.message();
    code = notifyFailed;
  }
  if (!interrupted) services->notify(notifyWindow, notifyCode, code);
}

// Handles one address. A status other than 301 or 302 is final, and for 200 the body has been
// stored by the time this returns.
HttpFileDownload::Result HttpFileDownload::request(const platform::Url& where, int redirects) {
  if (redirects > maxRedirects) throw KestruneException(unit, 159, "redirect limit (3) reached");
  // Failures name the server actually asked, which a redirect may change.
  if (redirects > 0) hostText = where.hostText();
  platform::Url next;
  {
    // The connection is closed before a redirect is followed.
    platform::HttpConnection connection;
    // A quit request ends every wait on the server, whatever it sends.
    connection.setInterrupt([this] { return services->quitPending(); });
    sendWithRetries(connection, where);
    const platform::HttpResponseHead& head = connection.head();
    int status = head.status();
    // Rewriting the status to 304 skips the body: the connection is dropped with the block, and
    // run accepts 304 as success.
    if (status == 200 && localCopyIsCurrent(connection)) status = 304;
    if (status != 301 && status != 302) {
      if (status == 200) receiveBody(connection);
      return Result{status};
    }
    std::string location;
    if (!head.field("Location", location))
      throw KestruneException(unit, 348, "error from HttpQueryInfo() [no location header]", headerNotFound);
    if (!where.resolve(location.substr(0, 384), next))
      throw KestruneException(unit, __LINE__, "unsupported redirect location", KestruneException::Detail{location});
    // What TLS protects must not be fetched again in the clear.
    if (where.secure() && !next.secure())
      throw KestruneException(unit, __LINE__, "redirect from https to plain http refused",
                              KestruneException::Detail{location});
  }
  // Outside the block on purpose, which is why next is declared before it.
  return request(next, redirects + 1);
}

// Tries up to three times and returns only with status 200, 301, 302 or 304. Any other status,
// such as 503, is retried just like a failed send.
void HttpFileDownload::sendWithRetries(platform::HttpConnection& connection, const platform::Url& where) {
  std::vector<std::string> headers;
  if (!cookie.empty()) headers.push_back("Cookie: " + cookie);
  if (!authorization.empty()) headers.push_back("Authorization: " + authorization);
  for (int attempt = 0;; ++attempt) {
    if (attempt > 0) {
      // The first attempt has no pause; attempt 1 waits for entry 0 and attempt 2 for entry 1.
      services->sleepMs(retryPauseMs[attempt - 1]);
      // A quit during the pause ends the job as one during the body does.
      if (services->quitPending()) throwInterrupted();
    }
    bool sent = connection.send(where.text(), headers, timeoutMs);
    // Must come before the retry logic, or a quit would count as a failed send and be tried again.
    if (connection.interrupted()) throwInterrupted();
    int status = sent ? connection.head().status() : 0;
    if (sent && (status == 200 || status == 301 || status == 302 || status == 304)) return;
    // Attempts 0 and 1 go round again; after attempt 2 one of the throws below names the last
    // failure.
    if (attempt < 2) continue;
    if (!sent) {
      throw KestruneException(
          unit, 245,
          "error from HttpSendRequest(...): \nError code: " + std::to_string(connection.errorCode()) +
              "\nMessage: " + connection.errorText() + "\n for " + hostText + serverPath);
    }
    if (status == 0) throw KestruneException(unit, 253, "error from HttpQueryInfo()", headerNotFound);
    throw KestruneException(unit, 273, "bad http response " + std::to_string(status) + " for " + hostText + serverPath);
  }
}

// The flag is set before the throw, because run catches this exception like any other and only the
// flag keeps it from notifying.
void HttpFileDownload::throwInterrupted() {
  interrupted = true;
  throw KestruneException(unit, 418, "download interrupted.");
}

// Compares the local file with the answer's headers. Without a Last-Modified date nothing can be
// compared, so the file is fetched.
bool HttpFileDownload::localCopyIsCurrent(const platform::HttpConnection& connection) const {
  std::int64_t modified = 0;
  if (!connection.head().lastModified(modified)) return false;
  long long length = connection.head().contentLength();
  if (length < 0) length = 0;
  struct stat info {};
  // Both stay 0 when there is no regular file at the path, which then reads as an empty file of
  // the oldest date.
  long long localSize = 0;
  long long localTime = 0;  // in 0.1 ms
  if (::stat(localPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    localSize = static_cast<long long>(info.st_size);
    // A time of 5 s and 250000000 ns becomes 50000 + 2500 = 52500, which is not older than a
    // server time of 5 s, 50000.
    localTime = static_cast<long long>(info.st_mtim.tv_sec) * 10000 + info.st_mtim.tv_nsec / 100000;
  }
  // The size must be equal, but the local time may be later than the server's, as it is for a file
  // written after its publication.
  if (localSize != length || localTime < static_cast<long long>(modified) * 10000) return false;
  // A copy that is no longer what was committed counts as missing.
  return IntegrityRecord::matches(localPath);
}

// Streams the body into a partial file, verifies it and puts it in place. Any throw before the
// commit leaves the local copy as it was.
void HttpFileDownload::receiveBody(platform::HttpConnection& connection) {
  PartialFile file(localPath);
  long long length = connection.head().contentLength();
  long long position = 0;
  // No real percentage, so the first one computed is reported even if it is 0.
  int lastPercent = -1;
  std::uint32_t lastTime = services->nowMs();
  std::vector<unsigned char> chunk(64 * 1024);
  for (;;) {
    // Looked at on every turn, including those where no data has come, so a silent server cannot
    // hold up a quit.
    if (services->quitPending()) throwInterrupted();
    platform::HttpConnection::Body state = connection.waitBody(50);
    if (connection.interrupted()) throwInterrupted();
    if (state == platform::HttpConnection::Body::waiting) continue;
    if (state == platform::HttpConnection::Body::failed)
      throw KestruneException(unit, 433, "error from InternetReadFile()", connection.errorCode());
    if (state == platform::HttpConnection::Body::end) break;
    std::size_t count = connection.read(chunk.data(), chunk.size());
    // Without a known, positive length there is nothing to divide by, and no progress is reported.
    if (length > 0) {
      std::uint32_t now = services->nowMs();
      // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x96 is 166
      // ms.
      if (now - lastTime >= 150) {
        lastTime = now;
        // Counts the bytes before this chunk: 500000 of 2000000 gives 25. The cap below keeps
        // progress under 100 while the transfer runs.
        int percent = static_cast<int>(position * 100 / length);
        if (percent > 99) percent = 99;
        if (percent != lastPercent) {
          lastPercent = percent;
          services->notify(notifyWindow, notifyCode, percent);
        }
      }
    }
    // Tested before the write, so surplus bytes never reach the file. A negative length means the
    // server gave none, and both length checks are skipped.
    if (length >= 0 && position + static_cast<long long>(count) > length)
      throw KestruneException(unit, __LINE__, "body longer than its Content-Length", static_cast<int>(length));
    file.write(chunk.data(), count);
    position += static_cast<long long>(count);
  }
  if (length >= 0 && position != length)
    throw KestruneException(unit, __LINE__, "body shorter than its Content-Length", static_cast<int>(position));
  // Comes before the check and the measuring, since both read the file through its path.
  file.finish();
  // Only a file that opens and reads as its user will read it replaces the
  // cached copy; the old copy stays otherwise.
  if (check) {
    // An empty answer means the file passed; any other text becomes the detail of the failure.
    std::string problem = check(file.temporaryPath());
    if (!problem.empty())
      throw KestruneException(unit, __LINE__, "downloaded file failed its check", KestruneException::Detail{problem});
  }
  IntegrityRecord record;
  // Measured while the file still has its temporary path, which the commit below ends.
  bool measured = IntegrityRecord::measure(file.temporaryPath(), record);
  std::int64_t modified = 0;
  if (connection.head().lastModified(modified)) record.lastModified = modified;
  // The old record goes first: a new file under an old record reads as
  // missing, never as current.
  IntegrityRecord::remove(localPath);
  file.commit();
  try {
    // Saved only after the commit, so the new record never stands beside the old file.
    if (measured) record.save(localPath);
  } catch (const KestruneException&) {
    // The file is good for this start; without a record the next start
    // fetches it again.
  }
}

}  // namespace kestrune
