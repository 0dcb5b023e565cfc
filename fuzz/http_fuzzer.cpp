// What stays our own parsing around libcurl: the values of the head fields
// a download reads (Content-Length, Last-Modified), and the checks on
// server addresses and redirect Locations on top of libcurl's URL parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzedHead.h"
#include "kestrune/platform/Http.h"
#include "kestrune/platform/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::HttpResponseHead head = fuzzedHead(text);
  if (head.contentLength() < -1) __builtin_trap();
  std::int64_t modified = 0;
  (void)head.lastModified(modified);

  platform::Url current;
  std::string why;
  if (!platform::Url::parseServer("http://127.0.0.1:8080/base/", current, why)) __builtin_trap();
  current = current.below("/games/brinzel/brinzel_title.zip");
  std::string location;
  if (head.field("Location", location)) {
    platform::Url next;
    if (current.resolve(location.substr(0, 384), next)) {
      if (next.path.empty() || next.path[0] != '/' || next.host.empty() || next.port < 1 || next.port > 65535 ||
          (next.scheme != "http" && next.scheme != "https"))
        __builtin_trap();
    }
  }
  platform::Url server;
  if (platform::Url::parseServer(text, server, why)) {
    if (server.path.empty() || server.path.back() != '/' || server.path.find('?') != std::string::npos)
      __builtin_trap();
    (void)server.below("/x").text();
  }
  return 0;
}
