#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace brinzel::host {

// One JSON object per line, written whole under a lock: the game thread and
// the host's thread both report here. t_ms counts from the log's creation.
class EventLog {
public:
  // Empty path: standard output.
  explicit EventLog(const std::string& path = {});
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  bool isOpen() const { return out != nullptr; }
  void event(const std::string& name, const std::string& payload);
  void error(int code, const std::string& text);
  void host(const std::string& what);
  // Sees every line as it is written, under the log's lock (so in order):
  // it must not write to the log itself.
  void setTap(std::function<void(const std::string& line)> tap);

  // JSON string body; bytes that are not valid UTF-8 become U+FFFD.
  static std::string escape(const std::string& text);

private:
  void write(const std::string& fields);

  std::mutex lock;
  std::FILE* out = nullptr;
  bool ownsFile = false;
  std::function<void(const std::string&)> tap;
  std::chrono::steady_clock::time_point start;
};

}  // namespace brinzel::host
