// Absolute http and https URLs, taken apart and resolved by libcurl.
#pragma once

#include <string>

#include "kestrune/platform/Api.h"

namespace platform {

class KPLATFORM_API Url {
public:
  std::string scheme;  // "http" or "https"
  std::string host;
  int port = 0;      // as written, else the scheme's
  std::string path;  // from the first "/", query included

  // A game server as people write it: "http://host", "http://host:port/",
  // "https://host/base/path/", or a bare "host[:port]" (plain http). Other
  // schemes, user info, a query or a fragment are refused and why says
  // what was wrong. The path always ends in "/": the base the game's files
  // are found below.
  static bool parseServer(const std::string& text, Url& out, std::string& why);
  // An absolute http or https URL without user info; the fragment is dropped.
  static bool parse(const std::string& text, Url& out);
  // A redirect's Location resolved against this URL: absolute, scheme
  // relative, absolute path or relative path. False for a scheme other than
  // http or https, user info or anything libcurl cannot read; the fragment
  // is dropped.
  bool resolve(const std::string& reference, Url& out) const;
  // A file of the server: path ("/games/x.zip") below this base's path.
  Url below(const std::string& path) const;

  std::string text() const;      // scheme://host[:port]path, default port left out
  std::string hostText() const;  // host, or host:port when not the default
  bool secure() const { return scheme == "https"; }
  // Same scheme, host (letter case aside) and port: the same origin, to
  // which the player's credentials may go.
  bool sameOrigin(const Url& other) const;
};

}  // namespace platform
