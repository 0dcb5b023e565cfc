/*
 * Gives a log its SHA-256 as 64 lower-case hex digits and formats the current time in UTC to the
 * second.
 */
#include "scores/StoredGameStamp.h"

#include <chrono>
#include <ctime>
#include <sodium.h>

namespace brinzel::scores {

std::string logHash(const std::string& log) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(log.data()), log.size());
  char hex[2 * crypto_hash_sha256_BYTES + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::string utcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  // The reentrant form, since gmtime's shared result could be overwritten by another thread.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace brinzel::scores
