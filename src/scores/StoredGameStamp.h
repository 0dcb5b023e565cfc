#pragma once

#include <string>

namespace brinzel::scores {

// What a stored game is known by besides its play: the SHA-256 of its log
// in hex (a log sent twice is stored once), and when it was stored, as UTC
// in ISO 8601.
std::string logHash(const std::string& log);
std::string utcNow();

}  // namespace brinzel::scores
