// The head fields a refresh turns into its next request: the ETag goes back
// in If-None-Match, the Last-Modified in If-Modified-Since, written by
// our own date formatter. Neither may ever carry more than one header's
// value, and a date we write must read back as the same second. The
// Location of a redirect decides where the player's credentials may go.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzedHead.h"
#include "kestrune/platform/Http.h"
#include "kestrune/platform/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::HttpResponseHead head = fuzzedHead(text);

  std::string tag;
  if (head.entityTag(tag)) {
    if (!platform::HttpResponseHead::isEntityTag(tag) || tag.size() > platform::HttpResponseHead::maxEntityTag ||
        tag.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
      __builtin_trap();
  }

  std::int64_t modified = 0;
  if (head.lastModified(modified)) {
    std::string date = platform::HttpDate::format(modified);
    if (modified >= 0 && modified <= 253402300799LL) {
      if (date.size() != 29) __builtin_trap();
      platform::HttpResponseHead again;
      again.addField("Last-Modified", date);
      std::int64_t read = 0;
      if (!again.lastModified(read) || read != modified) __builtin_trap();
    } else if (!date.empty()) {
      __builtin_trap();
    }
  }

  platform::Url named;
  std::string why;
  if (!platform::Url::parseServer("http://127.0.0.1:8080/base/", named, why)) __builtin_trap();
  std::string location;
  if (head.field("Location", location)) {
    platform::Url next;
    if (named.resolve(location.substr(0, 384), next)) {
      if (next.sameOrigin(named) != named.sameOrigin(next)) __builtin_trap();
      // Another origin never reads as ours, whatever the letter case.
      if (next.sameOrigin(named) && (next.port != named.port || next.scheme != named.scheme)) __builtin_trap();
      if (!next.sameOrigin(next)) __builtin_trap();
    }
  }
  return 0;
}
