#include "resources/HttpFileDownload.h"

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

// The server could not be reached or would not give the file: the one kind
// of failure a verified cached copy may stand in for.
class ServerAway : public KestruneException {
public:
  using KestruneException::KestruneException;
};

bool isRedirect(int status) { return status == 301 || status == 302 || status == 307 || status == 308; }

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
    origin = base;
    refresh(base);
  } catch (const KestruneException& e) {
    error = e.message();
    code = notifyFailed;
  }
  if (!interrupted) services->notify(notifyWindow, notifyCode, code);
}

void HttpFileDownload::refresh(const platform::Url& base) {
  cached = CachedCopy::of(localPath);
  try {
    Result result = request(base.below(serverPath), 0);
    if (result.status != 200 && result.status != 304)
      throw KestruneException(unit, 105, "bad http response", result.status);
  } catch (const ServerAway& e) {
    // Checked again: another running copy may have changed the file since.
    if (!CachedCopy::of(localPath).verified()) throw;
    cacheNotice = "playing from the cache: " + e.message();
    services->notice(notifyWindow, cacheNotice);
  }
}

HttpFileDownload::Result HttpFileDownload::request(const platform::Url& where, int redirects) {
  if (redirects > maxRedirects)
    throw KestruneException(unit, 159, "redirect limit (3) reached", KestruneException::Detail{where.text()});
  // Failures name the server actually asked, which a redirect may change.
  if (redirects > 0) hostText = where.hostText();
  platform::Url next;
  {
    // The connection is closed before a redirect is followed.
    platform::HttpConnection connection;
    // A quit request ends every wait on the server, whatever it sends.
    connection.setInterrupt([this] { return services->quitPending(); });
    connection.setExtraAuthorities(extraAuthorities);
    sendWithRetries(connection, where);
    const platform::HttpResponseHead& head = connection.head();
    int status = head.status();
    if (status == 304 && cached.conditions().empty())
      throw KestruneException(unit, __LINE__,
                              "304 Not Modified to a request without conditions for " + hostText + serverPath,
                              KestruneException::Detail{where.text()});
    // A server that ignores the conditions may still describe our copy.
    if (status == 200 && cached.describedBy(head)) status = 304;
    if (!isRedirect(status)) {
      if (status == 200) receiveBody(connection, where);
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
  return request(next, redirects + 1);
}

void HttpFileDownload::sendWithRetries(platform::HttpConnection& connection, const platform::Url& where) {
  std::vector<std::string> headers = cached.conditions();
  // The player's credentials are for the server named, never for another
  // scheme, host or port a redirect points to.
  if (where.sameOrigin(origin)) {
    if (!cookie.empty()) headers.push_back("Cookie: " + cookie);
    if (!authorization.empty()) headers.push_back("Authorization: " + authorization);
  }
  for (int attempt = 0;; ++attempt) {
    if (attempt > 0) {
      services->sleepMs(retryPauseMs[attempt - 1]);
      // A quit during the pause ends the job as one during the body does.
      if (services->quitPending()) throwInterrupted();
    }
    bool sent = connection.send(where.text(), headers, timeoutMs);
    if (connection.interrupted()) throwInterrupted();
    int status = sent ? connection.head().status() : 0;
    if (sent && (status == 200 || status == 304 || isRedirect(status))) return;
    // With a verified copy on disk the player is not kept waiting through
    // the pauses: the first failure already lets the copy stand in.
    if (attempt < 2 && !cached.verified()) continue;
    if (!sent) {
      throw ServerAway(unit, 245,
                       "error from HttpSendRequest(...): \nError code: " + std::to_string(connection.errorCode()) +
                           "\nMessage: " + connection.errorText() + "\n for " + hostText + serverPath,
                       KestruneException::Detail{where.text()});
    }
    if (status == 0) throw ServerAway(unit, 253, "error from HttpQueryInfo()", headerNotFound);
    throw ServerAway(unit, 273, "bad http response " + std::to_string(status) + " for " + hostText + serverPath,
                     KestruneException::Detail{where.text()});
  }
}

// The flag is set before the throw, because run catches this exception like any other and only the
// flag keeps it from notifying.
void HttpFileDownload::throwInterrupted() {
  interrupted = true;
  throw KestruneException(unit, 418, "download interrupted.");
}

void HttpFileDownload::receiveBody(platform::HttpConnection& connection, const platform::Url& where) {
  const std::string url = where.text();
  long long length = connection.head().contentLength();
  const std::string limit = std::to_string(maxBytes);
  // Refused before anything is written: the cached copy stays as it is.
  if (length > maxBytes)
    throw KestruneException(unit, __LINE__, "file larger than its size limit",
                            KestruneException::Detail{url + ": Content-Length " + std::to_string(length) +
                                                      ", at most " + limit + " bytes"});
  PartialFile file(localPath);
  long long position = 0;
  int lastPercent = -1;
  std::uint32_t lastTime = services->nowMs();
  std::vector<unsigned char> chunk(64 * 1024);
  for (;;) {
    if (services->quitPending()) throwInterrupted();
    platform::HttpConnection::Body state = connection.waitBody(50);
    if (connection.interrupted()) throwInterrupted();
    if (state == platform::HttpConnection::Body::waiting) continue;
    if (state == platform::HttpConnection::Body::failed) {
      // A body that stops coming is a server that went away half way.
      throw ServerAway(unit, 433, "error from InternetReadFile() value = " + std::to_string(connection.errorCode()),
                       KestruneException::Detail{url + ": " + connection.errorText()});
    }
    if (state == platform::HttpConnection::Body::end) break;
    std::size_t count = connection.read(chunk.data(), chunk.size());
    if (length > 0) {
      std::uint32_t now = services->nowMs();
      if (now - lastTime >= 150) {
        lastTime = now;
        int percent = static_cast<int>(position * 100 / length);
        if (percent > 99) percent = 99;
        if (percent != lastPercent) {
          lastPercent = percent;
          services->notify(notifyWindow, notifyCode, percent);
        }
      }
    }
    const long long after = position + static_cast<long long>(count);
    if (length >= 0 && after > length)
      throw KestruneException(unit, __LINE__, "body longer than its Content-Length",
                              KestruneException::Detail{url + ": more than " + std::to_string(length) + " bytes"});
    if (after > maxBytes)
      throw KestruneException(unit, __LINE__, "file larger than its size limit",
                              KestruneException::Detail{url + ": more than " + limit + " bytes"});
    file.write(chunk.data(), count);
    position = after;
  }
  if (length >= 0 && position != length)
    throw KestruneException(
        unit, __LINE__, "body shorter than its Content-Length",
        KestruneException::Detail{url + ": " + std::to_string(position) + " of " + std::to_string(length) + " bytes"});
  file.finish();
  // Only a file that opens and reads as its user will read it replaces the
  // cached copy; the old copy stays otherwise.
  if (check) {
    std::string problem = check(file.temporaryPath());
    if (!problem.empty())
      throw KestruneException(unit, __LINE__, "downloaded file failed its check", KestruneException::Detail{problem});
  }
  IntegrityRecord record;
  bool measured = IntegrityRecord::measure(file.temporaryPath(), record);
  std::int64_t modified = 0;
  if (connection.head().lastModified(modified)) record.lastModified = modified;
  connection.head().entityTag(record.etag);
  // The old record goes first: a new file under an old record reads as
  // missing, never as current.
  IntegrityRecord::remove(localPath);
  file.commit();
  try {
    if (measured) record.save(localPath);
  } catch (const KestruneException&) {
    // The file is good for this start; without a record the next start
    // fetches it again.
  }
}

}  // namespace kestrune
