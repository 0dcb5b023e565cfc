/*
 * Splits http and https addresses into scheme, host, port and path with libcurl's URL parser, and
 * builds them back into text. Every way in follows the same steps: refuse text that is empty or
 * not plain ASCII, let libcurl parse it, refuse user names, then let take() check the parts. The
 * query is kept as the tail of path, so code that extends the path has to cut it off first. out is
 * written only on success, so a caller's old value survives a refused address.
 */
#include "kestrune/platform/Url.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace platform {
namespace {

using Handle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

Handle newHandle() { return Handle(curl_url(), &curl_url_cleanup); }

// libcurl allocates the text it returns, so it is copied and then released with curl_free. out
// keeps its old value when the part is absent.
bool part(CURLU* handle, CURLUPart which, std::string& out, unsigned flags = 0) {
  char* text = nullptr;
  CURLUcode code = curl_url_get(handle, which, &text, flags);
  if (code != CURLUE_OK) return false;
  out = text;
  curl_free(text);
  return true;
}

bool has(CURLU* handle, CURLUPart which) {
  std::string ignored;
  return part(handle, which, ignored);
}

int defaultPort(const std::string& scheme) { return scheme == "https" ? 443 : 80; }

// Host and path go into a URL that libcurl sends as it is: nothing in them
// may change what it means.
bool plainText(const std::string& text) {
  // The unsigned type matters: bytes from 0x80 up would be negative in a signed char and pass for
  // control characters instead of meeting the upper bound.
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// Takes the parts libcurl found into out; false when one is missing or odd.
bool take(CURLU* handle, Url& out) {
  Url url;
  std::string port;
  if (!part(handle, CURLUPART_SCHEME, url.scheme) || (url.scheme != "http" && url.scheme != "https")) return false;
  if (!part(handle, CURLUPART_HOST, url.host) || url.host.empty() || !plainText(url.host)) return false;
  if (!part(handle, CURLUPART_PORT, port, CURLU_DEFAULT_PORT)) return false;
  url.port = std::stoi(port);
  if (url.port < 1 || url.port > 65535) return false;
  if (!part(handle, CURLUPART_PATH, url.path) || url.path.empty() || url.path[0] != '/') return false;
  std::string query;
  // A missing query is no error: path then stays as it is. With one, "/a" and "x=1" become
  // "/a?x=1". A fragment is not read and so is dropped.
  if (part(handle, CURLUPART_QUERY, query)) url.path += "?" + query;
  if (!plainText(url.path)) return false;
  out = url;
  return true;
}

}  // namespace

bool Url::parseServer(const std::string& text, Url& out, std::string& why) {
  Handle handle = newHandle();
  if (!handle) {
    why = "out of memory";
    return false;
  }
  if (text.empty() || !plainText(text)) {
    why = "not a server address";
    return false;
  }
  // No scheme at all: a bare host name, which means plain http.
  std::string full = text.find("://") == std::string::npos ? "http://" + text : text;
  // CURLU_NON_SUPPORT_SCHEME lets a scheme unknown to libcurl through here, so that the check
  // below can answer with its more exact message.
  if (curl_url_set(handle.get(), CURLUPART_URL, full.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    why = "not a server address";
    return false;
  }
  std::string scheme;
  part(handle.get(), CURLUPART_SCHEME, scheme);
  if (scheme != "http" && scheme != "https") {
    why = "only http:// and https:// servers are supported";
    return false;
  }
  if (has(handle.get(), CURLUPART_USER) || has(handle.get(), CURLUPART_PASSWORD) ||
      has(handle.get(), CURLUPART_OPTIONS)) {
    why = "user names and passwords do not belong in the address";
    return false;
  }
  // The text itself is searched too, so that a bare "?" or "#" with nothing after it is refused
  // whether or not libcurl reports a part for it.
  if (has(handle.get(), CURLUPART_QUERY) || has(handle.get(), CURLUPART_FRAGMENT) ||
      text.find_first_of("?#") != std::string::npos) {
    why = "a query or fragment does not belong in the address";
    return false;
  }
  Url url;
  if (!take(handle.get(), url)) {
    why = "not a server address";
    return false;
  }
  if (url.path.back() != '/') url.path += '/';
  out = url;
  return true;
}

bool Url::parse(const std::string& text, Url& out) {
  Handle handle = newHandle();
  if (!handle || text.empty() || !plainText(text)) return false;
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
  if (has(handle.get(), CURLUPART_USER) || has(handle.get(), CURLUPART_PASSWORD)) return false;
  return take(handle.get(), out);
}

// The held URL is set first and the reference second, on the same handle, because libcurl resolves
// a relative URL against what the handle already contains. An absolute reference replaces it, and
// may lead to another host. out may be this very object, since it is written last.
bool Url::resolve(const std::string& reference, Url& out) const {
  Handle handle = newHandle();
  if (!handle || reference.empty() || !plainText(reference)) return false;
  if (curl_url_set(handle.get(), CURLUPART_URL, text().c_str(), 0) != CURLUE_OK) return false;
  // Relative references resolve against the URL already held.
  if (curl_url_set(handle.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) return false;
  if (has(handle.get(), CURLUPART_USER) || has(handle.get(), CURLUPART_PASSWORD)) return false;
  return take(handle.get(), out);
}

// The query is cut off and exactly one slash joins the two: path "/a?x=1" with file "/b" gives
// "/a/b". The file name is not checked or escaped here.
Url Url::below(const std::string& file) const {
  Url url = *this;
  std::string base = path.substr(0, path.find('?'));
  if (base.empty() || base.back() != '/') base += '/';
  url.path = base + (!file.empty() && file[0] == '/' ? file.substr(1) : file);
  return url;
}

bool Url::sameOrigin(const Url& other) const {
  if (scheme != other.scheme || port != other.port || host.size() != other.host.size()) return false;
  for (std::size_t i = 0; i < host.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(host[i])) != std::tolower(static_cast<unsigned char>(other.host[i])))
      return false;
  }
  return true;
}

std::string Url::text() const { return scheme + "://" + hostText() + path; }

// The port is written only when it differs from the scheme's default: http on 80 gives "host",
// http on 443 gives "host:443".
std::string Url::hostText() const { return port == defaultPort(scheme) ? host : host + ":" + std::to_string(port); }

}  // namespace platform
