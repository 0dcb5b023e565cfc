#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// A server on 127.0.0.1 that never finishes an answer, at the stage asked
// for, and never trips a client's no-progress time-out either:
// - connect: the accept queue is kept full, so a client's SYN goes unanswered;
// - headers: the status line, then one header line every 4 s, for ever;
// - body: a whole head announcing 10 MB, then one body byte every 4 s.
// One thread serves every connection, so a test can count threads around it.
class StallingServer {
public:
  enum class Stage { connect, headers, body };

  explicit StallingServer(Stage stage) : stage(stage) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    ::listen(listener, stage == Stage::connect ? 0 : 16);
    if (stage == Stage::connect) {
      // Never accepted: these fill the queue, later SYNs are dropped.
      for (int i = 0; i < 2; ++i) {
        int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
      }
    }
    worker = std::thread([this] { serve(); });
  }
  ~StallingServer() {
    stopping = true;
    worker.join();
    for (int fd : fillers) ::close(fd);
    ::close(listener);
  }
  StallingServer(const StallingServer&) = delete;
  StallingServer& operator=(const StallingServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
  // Requests that reached the stalling stage.
  int stalled() const { return requests.load(); }

  int port = 0;

private:
  struct Client {
    int fd;
    bool answered = false;
    std::chrono::steady_clock::time_point next{};
    int sent = 0;
  };

  void serve() {
    std::vector<Client> clients;
    char buffer[4096];
    while (!stopping) {
      std::vector<pollfd> fds;
      if (stage != Stage::connect) fds.push_back({listener, POLLIN, 0});
      for (const Client& client : clients) fds.push_back({client.fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), 20);
      if (stage != Stage::connect && (fds[0].revents & POLLIN)) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) clients.push_back({fd});
      }
      auto now = std::chrono::steady_clock::now();
      for (Client& client : clients) {
        // Reading keeps a closed connection from lingering; the request's
        // end is all we wait for.
        ssize_t got = ::recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (!client.answered && got > 0 &&
            std::string(buffer, static_cast<std::size_t>(got)).find("\r\n\r\n") != std::string::npos) {
          client.answered = true;
          ++requests;
          write(client.fd, stage == Stage::headers ? "HTTP/1.1 200 OK\r\n"
                                                   : "HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n"
                                                     "Last-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n");
          client.next = now + std::chrono::seconds(4);
        } else if (client.answered && now >= client.next) {
          write(client.fd, stage == Stage::headers ? "X-Stall-" + std::to_string(client.sent++) + ": 1\r\n" : "x");
          client.next = now + std::chrono::seconds(4);
        }
      }
    }
    for (const Client& client : clients) ::close(client.fd);
  }

  static void write(int fd, const std::string& text) { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

  Stage stage;
  int listener = -1;
  std::vector<int> fillers;
  std::thread worker;
  std::atomic<bool> stopping{false};
  std::atomic<int> requests{0};
};
