#pragma once

#include <string>

namespace kestrune {

// Whether a downloaded pack is whole: it opens, and every entry reads to
// its end with the CRC its directory states.
class PackCheck {
public:
  // Empty when the pack is good, else the failure as the game would report it.
  static std::string problems(const std::string& path);
};

}  // namespace kestrune
