#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace brinzel::host {

// Serves a folder read-only over HTTP on 127.0.0.1, at a free port: GET and
// HEAD with Content-Length and Last-Modified, 404 for anything missing or
// outside the folder.
class SiteServer {
public:
  explicit SiteServer(const std::string& root);
  ~SiteServer();
  SiteServer(const SiteServer&) = delete;
  SiteServer& operator=(const SiteServer&) = delete;

  // False when the folder does not exist or no port could be bound.
  bool start();
  void stop();
  int port() const { return boundPort; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(boundPort); }

  // The file a request path names, or empty when it names nothing we serve.
  std::string resolve(const std::string& requestPath) const;
  // RFC 1123 date in GMT, as HTTP headers carry it.
  static std::string httpDate(long long secondsSinceEpoch);

private:
  std::string root;  // canonical, no trailing "/"
  std::unique_ptr<httplib::Server> server;
  std::thread worker;
  int boundPort = 0;
};

}  // namespace brinzel::host
