#pragma once

#include <cstddef>
#include <string>

namespace kestrune {

// The standard MD5 digest, as 32 lower-case hexadecimal digits. Used to find
// identical glyph cells, not for security.
class MD5Digest {
public:
  static std::string hex(const void* data, std::size_t length);
};

}  // namespace kestrune
