// A response head line by line as it arrives, then what the download asks
// of it: status, Content-Length, Last-Modified and the Location to follow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kestrune/platform/Http.h"
#include "resources/ServerLocation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  platform::HttpResponseHead head;
  std::size_t start = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] == '\n') {
      head.addLine(text + start, i + 1 - start);
      start = i + 1;
    }
  }
  if (start < size) head.addLine(text + start, size - start);

  int status = head.status();
  if (status < 0 || status > 999) __builtin_trap();
  (void)head.contentLength();
  std::int64_t modified = 0;
  (void)head.lastModified(modified);

  std::string location;
  kestrune::ServerLocation current;
  current.host = "127.0.0.1";
  current.port = 8080;
  current.path = "/games/brinzel/brinzel_title.zip";
  if (head.field("Location", location)) {
    kestrune::ServerLocation next;
    if (kestrune::ServerLocation::follow(current, location.substr(0, 384), next)) {
      if (next.path.empty() || next.path[0] != '/' || next.host.empty() || next.port < 1 || next.port > 65535)
        __builtin_trap();
      (void)next.hostText();
    }
  }
  kestrune::ServerLocation server;
  (void)kestrune::ServerLocation::fromServerUrl(std::string(text, size), server);
  return 0;
}
