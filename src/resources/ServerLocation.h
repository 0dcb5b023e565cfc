#pragma once

#include <string>

namespace kestrune {

// Where a download goes: host, port and path on the game server. Plain
// HTTP only; a host may carry ":port" so that a server can run unprivileged.
struct ServerLocation {
  std::string host;
  int port = 80;
  std::string path;

  // "host" or "host:port" (the server address's text after its last "/").
  // False when the port is not a number from 1 to 65535 or the host is empty.
  static bool parseHost(const std::string& text, ServerLocation& out);
  // The server address as the host hands it over: its text after the last
  // "/" (the whole text when there is none), then parseHost.
  static bool fromServerUrl(const std::string& serverUrl, ServerLocation& out);
  // Applies a Location header to the request that answered with it. Only
  // host, port and path of an http URL may change; other schemes and
  // malformed values give false.
  static bool follow(const ServerLocation& current, const std::string& location, ServerLocation& out);

  std::string hostText() const;  // "host" on port 80, else "host:port"
};

}  // namespace kestrune
