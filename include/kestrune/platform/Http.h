// HTTP for the downloads: one GET at a time on a connection, no automatic
// redirects, status and headers before the body, the body pulled in chunks
// so the caller can stop early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kestrune/platform/Api.h"

namespace platform {

// The status line and header fields of one response, fed line by line as
// they arrive (interim 1xx responses are forgotten).
class KPLATFORM_API HttpResponseHead {
public:
  // One header line, with or without its CR LF. A line starting "HTTP/"
  // begins a new response.
  void addLine(const char* text, std::size_t length);
  bool complete() const { return done; }
  int status() const { return code; }  // 0 until a valid status line came
  // First field of that name, compared without letter case.
  bool field(const std::string& name, std::string& value) const;
  // Content-Length, or -1 when absent or malformed.
  long long contentLength() const;
  // Last-Modified as seconds since 1970, or false when absent or unreadable.
  bool lastModified(std::int64_t& seconds) const;
  void clear();

private:
  int code = 0;
  bool done = false;
  std::vector<std::pair<std::string, std::string>> fields;
};

class KPLATFORM_API HttpConnection {
public:
  enum class Body { data, waiting, end, failed };

  HttpConnection();
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Asked at least every 50 ms while send() or waitBody() waits: true ends
  // the wait at once with a failure and interrupted() true. This is how a
  // quitting thread gets out of a server that answers slowly for ever.
  void setInterrupt(std::function<bool()> check) { interrupt = std::move(check); }
  bool interrupted() const { return wasInterrupted; }

  // Connects to host:port, sends "GET path" with the extra header lines
  // ("Name: value", no CR LF) and waits for the response head. timeoutMs
  // bounds connecting, sending and every later wait without progress.
  // False on a transport failure; errorText() says why.
  bool send(const std::string& host, int port, const std::string& path,
            const std::vector<std::string>& headers, int timeoutMs);
  const HttpResponseHead& head() const { return response; }

  // Waits up to waitMs for body bytes. data: read() returns at least one.
  Body waitBody(int waitMs);
  std::size_t read(unsigned char* out, std::size_t capacity);

  const std::string& errorText() const { return error; }
  int errorCode() const { return errorNumber; }

private:
  bool checkInterrupt();
  void fail(int code, std::string text);

  struct Impl;
  Impl* impl;
  HttpResponseHead response;
  std::function<bool()> interrupt;
  bool wasInterrupted = false;
  std::string error;
  int errorNumber = 0;
};

}  // namespace platform
