#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 at a free port, run on its own thread, that
// records every request it answers. With a certificate and key it speaks
// HTTPS only.
class TestHttpServer {
public:
  struct Tls {
    std::string certificate;  // PEM files
    std::string key;
  };
  explicit TestHttpServer(const Tls& tls)
      : TestHttpServer([] { return 0u; },
                       std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.key.c_str())) {
    scheme = "https";
  }

  struct Seen {
    std::string path;
    httplib::Headers headers;
    std::uint32_t atMs = 0;  // on the test's clock
  };

  explicit TestHttpServer(
      std::function<std::uint32_t()> clock = [] { return 0u; },
      std::unique_ptr<httplib::Server> chosen = std::make_unique<httplib::Server>())
      : clock(std::move(clock)), owned(std::move(chosen)), server(*owned) {
    server.set_keep_alive_max_count(1);
    server.set_logger([](const httplib::Request& request, const httplib::Response&) { (void)request; });
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back({request.path, request.headers, this->clock()});
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }
  ~TestHttpServer() { stop(); }

  httplib::Server& routes() { return server; }

  void start() {
    port = server.bind_to_any_port("127.0.0.1");
    worker = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stop() {
    server.stop();
    if (worker.joinable()) worker.join();
  }

  std::string url() const { return scheme + "://127.0.0.1:" + std::to_string(port); }
  std::string host() const { return "127.0.0.1:" + std::to_string(port); }
  std::vector<Seen> requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
  }

  int port = 0;

private:
  std::function<std::uint32_t()> clock;
  std::unique_ptr<httplib::Server> owned;
  httplib::Server& server;
  std::string scheme = "http";
  std::thread worker;
  std::mutex mutex;
  std::vector<Seen> seen;
};
