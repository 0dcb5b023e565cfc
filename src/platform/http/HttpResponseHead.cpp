/*
 * Holds a response's status and header fields and interprets some of them on request. The typed
 * readers all go through field() and treat a malformed value like a missing one, leaving the
 * caller's output untouched.
 */
#include <curl/curl.h>

#include <cctype>
#include <cstdlib>

#include "kestrune/platform/Http.h"

namespace platform {
namespace {

bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

void HttpResponseHead::clear() {
  code = 0;
  done = false;
  fields.clear();
}

// With duplicate names the first one added wins.
bool HttpResponseHead::field(const std::string& name, std::string& value) const {
  for (const auto& [key, text] : fields) {
    if (sameText(key, name)) {
      value = text;
      return true;
    }
  }
  return false;
}

long long HttpResponseHead::contentLength() const {
  std::string text;
  // At most 18 digits keeps the sum below the long long limit, so the loop cannot overflow. Signs,
  // spaces and lists fail the digit test.
  if (!field("Content-Length", text) || text.empty() || text.size() > 18) return -1;
  long long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool HttpResponseHead::lastModified(std::int64_t& seconds) const {
  std::string text;
  if (!field("Last-Modified", text) || text.empty()) return false;
  time_t parsed = curl_getdate(text.c_str(), nullptr);
  // curl_getdate returns -1 for text it cannot parse; dates before 1970 are refused too.
  if (parsed < 0) return false;
  seconds = static_cast<std::int64_t>(parsed);
  return true;
}

bool HttpResponseHead::isEntityTag(const std::string& text) {
  if (text.size() > maxEntityTag) return false;
  std::size_t start = text.compare(0, 2, "W/") == 0 ? 2 : 0;
  // The length test comes first so that text[start] exists and the two quotes are distinct
  // characters: W/"a1" and "" pass, a lone quote does not.
  if (text.size() < start + 2 || text[start] != '"' || text.back() != '"') return false;
  for (std::size_t i = start + 1; i + 1 < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // etagc: visible characters but the quote, and bytes above 127.
    if (c < 0x21 || c == '"' || c == 0x7f) return false;
  }
  return true;
}

bool HttpResponseHead::entityTag(std::string& tag) const {
  std::string text;
  if (!field("ETag", text) || !isEntityTag(text)) return false;
  tag = text;
  return true;
}

}  // namespace platform
