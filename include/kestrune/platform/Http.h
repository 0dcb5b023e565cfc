// HTTP and HTTPS for the downloads: one GET at a time on a connection, no
// automatic redirects, status and headers before the body, the body pulled
// in chunks so the caller can stop early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrune/platform/Api.h"

namespace platform {

// The status and header fields of the final response (interim 1xx ones
// are forgotten), as libcurl read them.
class KPLATFORM_API HttpResponseHead {
public:
  bool complete() const { return done; }
  int status() const { return code; }  // 0 until a response came
  // First field of that name, compared without letter case.
  bool field(const std::string& name, std::string& value) const;
  // Content-Length, or -1 when absent or malformed.
  long long contentLength() const;
  // Last-Modified as seconds since 1970, or false when absent or unreadable.
  bool lastModified(std::int64_t& seconds) const;
  // The ETag as sent ("..." or W/"..."), or false when absent or not a
  // well-formed entity tag of at most maxEntityTag characters: what we send
  // back in If-None-Match must be a header value and nothing more.
  bool entityTag(std::string& tag) const;
  static constexpr std::size_t maxEntityTag = 256;
  static bool isEntityTag(const std::string& text);

  void clear();
  void setStatus(int status) { code = status; }
  void addField(std::string name, std::string value) { fields.emplace_back(std::move(name), std::move(value)); }
  void markComplete() { done = true; }

private:
  int code = 0;
  bool done = false;
  std::vector<std::pair<std::string, std::string>> fields;
};

// Dates in the one form HTTP/1.1 asks senders to write (IMF-fixdate,
// "Sun, 06 Nov 1994 08:49:37 GMT"), as If-Modified-Since carries them.
class KPLATFORM_API HttpDate {
public:
  // Empty for a time before 1970 or past the year 9999.
  static std::string format(std::int64_t seconds);
};

class KPLATFORM_API HttpConnection {
public:
  enum class Body { data, waiting, end, failed };
  // Names a PEM file of further certificate authorities to trust for https,
  // beside the system's own: the user's choice, used when the caller names
  // none (setExtraAuthorities).
  static constexpr const char* caFileSetting = "KESTRUNE_CA_FILE";

  HttpConnection();
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Asked at least every 50 ms while send() or waitBody() waits: true ends
  // the wait at once with a failure and interrupted() true. This is how a
  // quitting thread gets out of a server that answers slowly for ever.
  void setInterrupt(std::function<bool()> check) { interrupt = std::move(check); }
  // A PEM file of further certificate authorities for https, beside the
  // system's own; empty: the caFileSetting variable's, if any.
  void setExtraAuthorities(std::string pemFile) { extraAuthorities = std::move(pemFile); }
  bool interrupted() const { return wasInterrupted; }

  // Sends "GET" for an absolute http:// or https:// URL with the extra
  // header lines ("Name: value", no CR LF) and waits for the response head.
  // An https URL is only ever fetched over TLS with the peer verified against
  // the system's trust store (and the CA file setting). timeoutMs bounds
  // connecting, sending and every later wait without progress. False on a
  // transport failure; errorText() says why.
  bool send(const std::string& url, const std::vector<std::string>& headers, int timeoutMs);
  const HttpResponseHead& head() const { return response; }

  // Waits up to waitMs (at most 50) for body bytes. data: read() returns at least one.
  Body waitBody(int waitMs);
  std::size_t read(unsigned char* out, std::size_t capacity);

  const std::string& errorText() const { return error; }
  int errorCode() const { return errorNumber; }

private:
  bool checkInterrupt();
  void fail(int code, std::string text);

  struct Impl;
  std::unique_ptr<Impl> impl;
  HttpResponseHead response;
  std::function<bool()> interrupt;
  std::string extraAuthorities;
  bool wasInterrupted = false;
  std::string error;
  int errorNumber = 0;
};

}  // namespace platform
