// A response head from fuzz input: one "Name: value" field a line, lines
// without a colon skipped, as the fuzzers of the download's header handling
// feed it.
#pragma once

#include <string>

#include "kestrune/platform/Http.h"

inline platform::HttpResponseHead fuzzedHead(const std::string& text) {
  platform::HttpResponseHead head;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) head.addField(line.substr(0, colon), line.substr(colon + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return head;
}
