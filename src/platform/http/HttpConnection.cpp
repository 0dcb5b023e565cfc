#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "kestrune/platform/Http.h"
#include "kestrune/platform/Url.h"

namespace platform {
namespace {

// Bytes held back before libcurl is asked to pause: the caller pulls the
// body at its own pace and memory stays bounded.
constexpr std::size_t pendingLimit = 256 * 1024;

// The longest single wait inside libcurl, so an interrupt is seen in time.
constexpr int pollSliceMs = 50;

using Clock = std::chrono::steady_clock;

// Once per process; a failure stays and fails every request that follows.
CURLcode globalInit() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return result;
}

bool readable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

}  // namespace

struct HttpConnection::Impl {
  HttpResponseHead* response = nullptr;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string pending;
  std::size_t pendingStart = 0;
  bool paused = false;
  bool finished = false;
  CURLcode result = CURLE_OK;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  int timeoutMs = 10000;
  Clock::time_point lastActivity;

  ~Impl() { reset(); }

  void reset() {
    if (easy != nullptr) {
      if (multi != nullptr) curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      easy = nullptr;
    }
    if (multi != nullptr) curl_multi_cleanup(multi);
    multi = nullptr;
    curl_slist_free_all(headers);
    headers = nullptr;
    pending.clear();
    pendingStart = 0;
    paused = false;
    finished = false;
    result = CURLE_OK;
    errorBuffer[0] = '\0';
  }

  std::size_t buffered() const { return pending.size() - pendingStart; }

  // libcurl parses the head; the blank line that ends one is all we look
  // for, and only a final (not 1xx) response completes it.
  static std::size_t onHeader(char* text, std::size_t size, std::size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    std::size_t length = size * count;
    impl->lastActivity = Clock::now();
    bool blank = (length == 2 && text[0] == '\r' && text[1] == '\n') || (length == 1 && text[0] == '\n');
    if (blank && !impl->response->complete()) impl->takeHead();
    return length;
  }

  void takeHead() {
    long status = 0;
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 200) return;
    response->clear();
    response->setStatus(static_cast<int>(status));
    curl_header* previous = nullptr;
    while (curl_header* field = curl_easy_nextheader(easy, CURLH_HEADER, -1, previous)) {
      response->addField(field->name, field->value);
      previous = field;
    }
    response->markComplete();
  }

  static std::size_t onBody(char* text, std::size_t size, std::size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (impl->buffered() >= pendingLimit) {
      impl->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    if (impl->pendingStart > 0 && impl->pendingStart == impl->pending.size()) {
      impl->pending.clear();
      impl->pendingStart = 0;
    }
    impl->pending.append(text, size * count);
    impl->lastActivity = Clock::now();
    return size * count;
  }

  // Drives the transfer, waiting up to waitMs for the socket. A failure of
  // the multi handle itself ends the transfer like a transport error.
  void pump(int waitMs) {
    if (finished) return;
    int running = 0;
    CURLMcode code = curl_multi_perform(multi, &running);
    if (code == CURLM_OK && running > 0 && buffered() == 0) {
      code = curl_multi_poll(multi, nullptr, 0, std::clamp(waitMs, 0, pollSliceMs), nullptr);
      if (code == CURLM_OK) code = curl_multi_perform(multi, &running);
    }
    if (code != CURLM_OK) {
      finished = true;
      result = CURLE_RECV_ERROR;
      std::snprintf(errorBuffer, sizeof errorBuffer, "%s", curl_multi_strerror(code));
      return;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE) {
        finished = true;
        result = message->data.result;
      }
    }
  }

  // Adds one header line; a failed append leaves the list as it was.
  bool addHeader(const std::string& line) {
    curl_slist* longer = curl_slist_append(headers, line.c_str());
    if (longer == nullptr) return false;
    headers = longer;
    return true;
  }

  bool stalled() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastActivity).count() > timeoutMs;
  }

  std::string failureText(CURLcode code) const {
    std::string text = curl_easy_strerror(code);
    if (errorBuffer[0] != '\0') text += std::string(": ") + errorBuffer;
    return text;
  }
};

HttpConnection::HttpConnection() : impl(std::make_unique<Impl>()) { impl->response = &response; }

// The transfer ends before the response head it writes to.
HttpConnection::~HttpConnection() { impl.reset(); }

bool HttpConnection::send(const std::string& url, const std::vector<std::string>& headers, int timeoutMs) {
  impl->reset();
  response.clear();
  error.clear();
  errorNumber = 0;
  wasInterrupted = false;
  if (CURLcode init = globalInit(); init != CURLE_OK) {
    fail(init, std::string("libcurl set-up failed: ") + curl_easy_strerror(init));
    return false;
  }
  // Nothing from a server may change which protocol is spoken.
  Url target;
  if (!Url::parse(url, target)) {
    fail(CURLE_URL_MALFORMAT, "bad address " + url);
    return false;
  }
  const char* caFile = std::getenv(caFileSetting);
  const std::string extraAuthorities = !this->extraAuthorities.empty() ? this->extraAuthorities
                                       : caFile != nullptr             ? caFile
                                                                       : "";
  if (target.secure() && !extraAuthorities.empty() && !readable(extraAuthorities)) {
    fail(CURLE_SSL_CACERT_BADFILE, "cannot read the CA file " + extraAuthorities + " (" + caFileSetting + ")");
    return false;
  }
  impl->timeoutMs = timeoutMs;
  impl->multi = curl_multi_init();
  impl->easy = curl_easy_init();
  if (impl->multi == nullptr || impl->easy == nullptr) {
    fail(CURLE_OUT_OF_MEMORY, "out of memory");
    return false;
  }
  bool listed = impl->addHeader("Accept: application/octet-stream");
  for (const std::string& line : headers) {
    if (line.find_first_of("\r\n") != std::string::npos) continue;  // one header per line, no injection
    listed = listed && impl->addHeader(line);
  }
  if (!listed) {
    // Sending without them would go out without the player's cookie.
    fail(CURLE_OUT_OF_MEMORY, "out of memory for the request headers");
    return false;
  }
  std::string text = target.text();
  CURL* easy = impl->easy;
  curl_easy_setopt(easy, CURLOPT_URL, text.c_str());
  // Only the URL's own scheme: an https request never goes out as plain http.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, target.scheme.c_str());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, impl->headers);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Ombrel");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, impl->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, impl.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, impl.get());
  if (target.secure()) {
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!extraAuthorities.empty()) {
      // The extra bundle as the CA file, the system's store stays in use
      // through its certificate folder.
      curl_easy_setopt(easy, CURLOPT_CAINFO, extraAuthorities.c_str());
      const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
      curl_easy_setopt(easy, CURLOPT_CAPATH, info->capath != nullptr ? info->capath : "/etc/ssl/certs");
    }
  }
  if (CURLMcode added = curl_multi_add_handle(impl->multi, easy); added != CURLM_OK) {
    fail(CURLE_FAILED_INIT, std::string("cannot start the request: ") + curl_multi_strerror(added));
    return false;
  }

  impl->lastActivity = Clock::now();
  while (!response.complete()) {
    if (checkInterrupt()) return false;
    impl->pump(pollSliceMs);
    if (response.complete()) break;
    if (impl->finished) {
      CURLcode code = impl->result != CURLE_OK ? impl->result : CURLE_GOT_NOTHING;
      fail(code, impl->failureText(code));
      return false;
    }
    if (impl->stalled()) {
      fail(CURLE_OPERATION_TIMEDOUT, "no response within " + std::to_string(timeoutMs) + " ms");
      return false;
    }
  }
  return true;
}

HttpConnection::Body HttpConnection::waitBody(int waitMs) {
  if (impl->easy == nullptr) return Body::failed;
  if (impl->buffered() > 0) return Body::data;
  if (checkInterrupt()) return Body::failed;
  if (impl->paused) {
    impl->paused = false;
    curl_easy_pause(impl->easy, CURLPAUSE_CONT);
  }
  impl->pump(waitMs);
  if (impl->buffered() > 0) return Body::data;
  if (impl->finished) {
    if (impl->result == CURLE_OK) return Body::end;
    fail(impl->result, impl->failureText(impl->result));
    return Body::failed;
  }
  if (impl->stalled()) {
    fail(CURLE_OPERATION_TIMEDOUT, "no data within " + std::to_string(impl->timeoutMs) + " ms");
    return Body::failed;
  }
  return Body::waiting;
}

bool HttpConnection::checkInterrupt() {
  if (!interrupt || !interrupt()) return false;
  wasInterrupted = true;
  fail(CURLE_ABORTED_BY_CALLBACK, "interrupted");
  // Closing here hangs up on the server at once rather than at destruction.
  impl->reset();
  return true;
}

void HttpConnection::fail(int code, std::string text) {
  errorNumber = code;
  error = std::move(text);
}

std::size_t HttpConnection::read(unsigned char* out, std::size_t capacity) {
  std::size_t count = std::min(capacity, impl->buffered());
  if (count > 0) std::memcpy(out, impl->pending.data() + impl->pendingStart, count);
  impl->pendingStart += count;
  return count;
}

}  // namespace platform
