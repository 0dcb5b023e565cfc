/*
 * Turns server addresses and redirect targets into host, port and path. fromServerUrl cuts the
 * address down to its last part for parseHost, while follow sorts a Location value by its form,
 * reuses parseHost when the server changes and checks the final path. Results are built in locals
 * and copied to out on success alone, so a refused value leaves out untouched.
 */
#include "resources/ServerLocation.h"

#include <cctype>

namespace kestrune {
namespace {

// Just text is lowered, so prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A scheme is letters, digits, "+", "-" or "." before the first ":", ahead
// of any "/", "?" or "#".
bool hasScheme(const std::string& text) {
  std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  // "ftp:x" has a scheme; "a/b:c" has none, because the "/" comes before the colon.
  for (std::size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Colons and brackets are refused, and so are IPv6 literals.
bool validHostName(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

// Refuses spaces, control characters and bytes from 0x7f up, so a path cannot carry a line break.
bool validPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (unsigned char c : path) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

std::string withoutFragment(const std::string& text) { return text.substr(0, text.find('#')); }

}  // namespace

bool ServerLocation::parseHost(const std::string& text, ServerLocation& out) {
  std::size_t colon = text.find(':');
  std::string host = text.substr(0, colon);
  int port = 80;
  if (colon != std::string::npos) {
    std::string digits = text.substr(colon + 1);
    // Five digits reach 99999 at most, so port cannot overflow before the range check. "host:"
    // with nothing after the colon is refused.
    if (digits.empty() || digits.size() > 5) return false;
    port = 0;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return false;
  }
  if (!validHostName(host)) return false;
  out.host = host;
  out.port = port;
  return true;
}

bool ServerLocation::fromServerUrl(const std::string& serverUrl, ServerLocation& out) {
  std::size_t slash = serverUrl.rfind('/');
  return parseHost(slash == std::string::npos ? serverUrl : serverUrl.substr(slash + 1), out);
}

bool ServerLocation::follow(const ServerLocation& current, const std::string& location, ServerLocation& out) {
  std::string target = withoutFragment(location);
  // Starts from the current place, so a target that names no server keeps host and port.
  ServerLocation next = current;
  std::string rest;
  if (startsWithNoCase(target, "http://")) {
    rest = target.substr(7);
  } else if (target.rfind("//", 0) == 0) {
    rest = target.substr(2);  // same scheme, another server
  } else if (hasScheme(target)) {
    return false;
  } else if (!target.empty() && target[0] == '/') {
    next.path = target;
  } else if (!target.empty()) {
    // Relative to the folder of the current path.
    std::size_t slash = current.path.rfind('/');
    // From "/data/a.zip", the target "b.zip" gives "/data/b.zip". Segments such as ".." are kept
    // as they stand.
    next.path = current.path.substr(0, slash == std::string::npos ? 0 : slash) + "/" + target;
  } else {
    return false;
  }
  if (!rest.empty() || startsWithNoCase(target, "http://") || target.rfind("//", 0) == 0) {
    std::size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    if (authority.find('@') != std::string::npos) return false;  // no credentials from a server
    // Without a port in the new authority this sets 80, not the current server's port.
    if (!parseHost(authority, next)) return false;
    next.path = slash == std::string::npos ? "/" : rest.substr(slash);
    // "example?x=1" has no "/" of its own and becomes the path "/?x=1".
    if (next.path[0] == '?') next.path = "/" + next.path;
  }
  if (!validPath(next.path)) return false;
  out = next;
  return true;
}

std::string ServerLocation::hostText() const { return port == 80 ? host : host + ":" + std::to_string(port); }

}  // namespace kestrune
