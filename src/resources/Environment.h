#pragma once

#include <string>

#include "resources/BrowserProbe.h"

namespace kestrune {

// Redirects the game folder into the browser's virtualised store when the
// browser sandboxes the process, so that what the game writes and what it
// later reads are the same files.
class Environment {
public:
  explicit Environment(BrowserProbe& probe) : browser(probe) {}
  virtual ~Environment() = default;

  // Sets effectivePath from inputPath; what the probe throws passes on.
  void probe();

  bool isProtected = false;
  std::u16string inputPath;
  std::u16string effectivePath;

private:
  BrowserProbe& browser;
};

}  // namespace kestrune
