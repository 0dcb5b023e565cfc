/*
 * Serves the files of one folder to local clients from a background thread. The constructor fixes
 * the canonical root; start binds a port, launches the worker and returns once the server accepts
 * connections. Each GET goes through resolve, which maps the request path to a regular file under
 * the root or to an empty string, answered with 404. stop, also called by the destructor, ends the
 * worker before the server object goes.
 */
#include "host/SiteServer.h"

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include <httplib.h>

namespace brinzel::host {
namespace {

// realpath follows symbolic links and fails on a path that does not exist. A missing folder
// therefore leaves root empty, and start and resolve then refuse.
std::string canonical(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return {};
  return buffer;
}

}  // namespace

SiteServer::SiteServer(const std::string& folder) : root(canonical(folder)) {}

SiteServer::~SiteServer() { stop(); }

std::string SiteServer::resolve(const std::string& requestPath) const {
  if (root.empty() || requestPath.empty() || requestPath[0] != '/') return {};
  // Refuse what could climb or smuggle: parent steps, backslashes, NULs.
  if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos) return {};
  std::size_t begin = 1;
  while (begin <= requestPath.size()) {
    std::size_t end = requestPath.find('/', begin);
    if (end == std::string::npos) end = requestPath.size();
    // Whole segments are compared, so "/a/../b" is refused while "/a..b" passes.
    if (requestPath.compare(begin, end - begin, "..") == 0) return {};
    begin = end + 1;
  }
  // Symbolic links may not lead out of the folder either.
  const std::string file = canonical(root + requestPath);
  // The "/" after the prefix matters: with root "/srv/site", the file "/srv/site2/x" shares the
  // prefix but has "2" there. The size test comes first to keep that index in range.
  if (file.size() <= root.size() + 1 || file.compare(0, root.size(), root) != 0 || file[root.size()] != '/') return {};
  struct stat info {};
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return file;
}

std::string SiteServer::httpDate(long long secondsSinceEpoch) {
  // HTTP dates need English names whatever the locale, hence the tables; 0 gives "Thu, 01 Jan 1970
  // 00:00:00 GMT".
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[parts.tm_wday], parts.tm_mday,
                months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return buffer;
}

bool SiteServer::start() {
  if (root.empty() || server != nullptr) return false;
  server = std::make_unique<httplib::Server>();
  server->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string file = resolve(request.path);
    std::ifstream in(file, std::ios::binary);
    struct stat info {};
    if (file.empty() || !in || stat(file.c_str(), &info) != 0) {
      response.status = 404;
      response.set_content("not found\n", "text/plain");
      return;
    }
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    response.status = 200;
    response.set_header("Last-Modified", httpDate(info.st_mtime));
    response.set_content(body, "application/octet-stream");
  });
  // Bound here rather than in the worker, so a failure can be returned and the port is known
  // before start returns.
  boundPort = server->bind_to_any_port("127.0.0.1");
  if (boundPort <= 0) {
    server.reset();
    boundPort = 0;
    return false;
  }
  worker = std::thread([this] { server->listen_after_bind(); });
  // stop() only reaches a server that is already accepting.
  while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void SiteServer::stop() {
  if (server == nullptr) return;
  server->stop();
  // The worker is still using the server until listen_after_bind returns, so it is joined before
  // the reset.
  if (worker.joinable()) worker.join();
  server.reset();
}

}  // namespace brinzel::host
