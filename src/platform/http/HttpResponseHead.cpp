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

std::string trimmed(const char* text, std::size_t length) {
  std::size_t begin = 0, end = length;
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                         text[end - 1] == '\n'))
    --end;
  return std::string(text + begin, end - begin);
}

}  // namespace

void HttpResponseHead::clear() {
  code = 0;
  done = false;
  fields.clear();
}

void HttpResponseHead::addLine(const char* text, std::size_t length) {
  std::string line = trimmed(text, length);
  if (length >= 5 && std::string(text, 5) == "HTTP/") {
    clear();
    // "HTTP/1.1 200 OK": exactly three digits after the first space.
    std::size_t space = line.find(' ');
    if (space != std::string::npos && line.size() >= space + 4) {
      int value = 0;
      bool digits = true;
      for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) digits = false;
        else value = value * 10 + (line[i] - '0');
      }
      if (digits && (line.size() == space + 4 || line[space + 4] == ' ')) code = value;
    }
    return;
  }
  if (line.empty()) {
    // The blank line ends a head; an interim 1xx is followed by another.
    if (code >= 200) done = true;
    else if (code >= 100) clear();
    return;
  }
  if (done) return;  // trailers
  std::size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return;
  fields.emplace_back(trimmed(line.data(), colon), trimmed(line.data() + colon + 1, line.size() - colon - 1));
}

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
  if (parsed < 0) return false;
  seconds = static_cast<std::int64_t>(parsed);
  return true;
}

}  // namespace platform
