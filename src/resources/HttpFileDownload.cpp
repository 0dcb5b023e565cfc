#include "resources/HttpFileDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kestrune/platform/Http.h"
#include "shell/KestruneException.h"

namespace kestrune {
namespace {

constexpr const char* unit = "HttpFileDownload";
constexpr int headerNotFound = 12150;  // the classic "header not found" value
constexpr int maxRedirects = 3;

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The body lands in a temporary file beside the target and replaces it only
// once complete, so a failed transfer never leaves a partial file that a
// later freshness check could take for current.
class PartialFile {
public:
  explicit PartialFile(const std::string& target) : target(target) {
    std::vector<char> name(target.begin(), target.end());
    const char suffix[] = ".part-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    descriptor = ::mkstemp(name.data());
    if (descriptor < 0)
      throw KestruneException(unit, 80, "open write handle failed for " + target + ",  error " + std::to_string(errno));
    path = name.data();
    // mkstemp makes it private; the cache is read back as an ordinary file.
    if (::fchmod(descriptor, 0644) != 0) {
      const int error = errno;
      ::close(descriptor);
      ::unlink(path.c_str());
      throw KestruneException(unit, 80, "open write handle failed for " + target + ",  error " + std::to_string(error));
    }
  }
  ~PartialFile() {
    if (descriptor >= 0) ::close(descriptor);
    if (!path.empty()) ::unlink(path.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  void write(const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
      ssize_t written = ::write(descriptor, bytes, count);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) fail();
      bytes += written;
      count -= static_cast<std::size_t>(written);
    }
  }

  void commit() {
    if (::fsync(descriptor) != 0) fail();
    int closing = descriptor;
    descriptor = -1;
    if (::close(closing) != 0) fail();
    if (::rename(path.c_str(), target.c_str()) != 0) fail();
    path.clear();
    int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }

private:
  [[noreturn]] void fail() {
    throw KestruneException(unit, 89, "write file failed for " + target + ", error " + std::to_string(errno));
  }
  std::string target;
  std::string path;
  int descriptor = -1;
};

}  // namespace

HttpFileDownload::HttpFileDownload(platform::HWND notifyWindow, std::string localPath, std::string serverPath,
                                   std::string cookie, std::string authorization, std::string serverUrl,
                                   int notifyCode, std::unique_ptr<DownloadServices> services)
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
    ServerLocation where;
    std::size_t slash = serverUrl.rfind('/');
    hostText = slash == std::string::npos ? serverUrl : serverUrl.substr(slash + 1);
    if (!ServerLocation::fromServerUrl(serverUrl, where))
      throw KestruneException(unit, __LINE__, "bad server address", KestruneException::Detail{serverUrl});
    where.path = serverPath;
    Result result = request(where, 0);
    if (result.status != 200 && result.status != 304)
      throw KestruneException(unit, 105, "bad http response", result.status);
  } catch (const KestruneException& e) {
    error = e.message();
    code = notifyFailed;
  }
  if (!interrupted) services->notify(notifyWindow, notifyCode, code);
}

HttpFileDownload::Result HttpFileDownload::request(const ServerLocation& where, int redirects) {
  if (redirects > maxRedirects) throw KestruneException(unit, 159, "redirect limit (3) reached");
  // Failures name the server actually asked, which a redirect may change.
  if (redirects > 0) hostText = where.hostText();
  ServerLocation next;
  {
    // The connection is closed before a redirect is followed.
    platform::HttpConnection connection;
    sendWithRetries(connection, where);
    const platform::HttpResponseHead& head = connection.head();
    int status = head.status();
    if (status == 200 && localCopyIsCurrent(connection)) status = 304;
    if (status != 301 && status != 302) {
      if (status == 200) receiveBody(connection);
      return Result{status};
    }
    std::string location;
    if (!head.field("Location", location))
      throw KestruneException(unit, 348, "error from HttpQueryInfo() [no location header]", headerNotFound);
    if (!ServerLocation::follow(where, location.substr(0, 384), next))
      throw KestruneException(unit, __LINE__, "unsupported redirect location", KestruneException::Detail{location});
  }
  return request(next, redirects + 1);
}

void HttpFileDownload::sendWithRetries(platform::HttpConnection& connection, const ServerLocation& where) {
  std::vector<std::string> headers;
  if (!cookie.empty()) headers.push_back("Cookie: " + cookie);
  if (!authorization.empty()) headers.push_back("Authorization: " + authorization);
  for (int attempt = 0;; ++attempt) {
    if (attempt > 0) {
      services->sleepMs(retryPauseMs[attempt - 1]);
      // A quit during the pause ends the job as one during the body does.
      if (services->quitPending()) {
        interrupted = true;
        throw KestruneException(unit, 418, "download interrupted.");
      }
    }
    bool sent = connection.send(where.host, where.port, where.path, headers, timeoutMs);
    int status = sent ? connection.head().status() : 0;
    if (sent && (status == 200 || status == 301 || status == 302 || status == 304)) return;
    if (attempt < 2) continue;
    if (!sent) {
      throw KestruneException(unit, 245,
                              "error from HttpSendRequest(...): \nError code: " +
                                  std::to_string(connection.errorCode()) + "\nMessage: " + connection.errorText() +
                                  "\n for " + hostText + serverPath);
    }
    if (status == 0) throw KestruneException(unit, 253, "error from HttpQueryInfo()", headerNotFound);
    throw KestruneException(unit, 273, "bad http response " + std::to_string(status) + " for " + hostText + serverPath);
  }
}

bool HttpFileDownload::localCopyIsCurrent(const platform::HttpConnection& connection) const {
  std::int64_t modified = 0;
  if (!connection.head().lastModified(modified)) return false;
  long long length = connection.head().contentLength();
  if (length < 0) length = 0;
  struct stat info {};
  long long localSize = 0;
  long long localTime = 0;  // in 0.1 ms
  if (::stat(localPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    localSize = static_cast<long long>(info.st_size);
    localTime = static_cast<long long>(info.st_mtim.tv_sec) * 10000 + info.st_mtim.tv_nsec / 100000;
  }
  return localSize == length && localTime >= static_cast<long long>(modified) * 10000;
}

void HttpFileDownload::receiveBody(platform::HttpConnection& connection) {
  PartialFile file(localPath);
  long long length = connection.head().contentLength();
  long long position = 0;
  int lastPercent = -1;
  std::uint32_t lastTime = services->nowMs();
  std::vector<unsigned char> chunk(64 * 1024);
  for (;;) {
    if (services->quitPending()) {
      interrupted = true;
      throw KestruneException(unit, 418, "download interrupted.");
    }
    platform::HttpConnection::Body state = connection.waitBody(50);
    if (state == platform::HttpConnection::Body::waiting) continue;
    if (state == platform::HttpConnection::Body::failed)
      throw KestruneException(unit, 433, "error from InternetReadFile()", connection.errorCode());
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
    if (length >= 0 && position + static_cast<long long>(count) > length)
      throw KestruneException(unit, __LINE__, "body longer than its Content-Length", static_cast<int>(length));
    file.write(chunk.data(), count);
    position += static_cast<long long>(count);
  }
  if (length >= 0 && position != length)
    throw KestruneException(unit, __LINE__, "body shorter than its Content-Length", static_cast<int>(position));
  file.commit();
}

}  // namespace kestrune
