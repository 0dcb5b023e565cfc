#pragma once

#include "resources/BrowserProbe.h"

namespace kestrune {

// No browser library to ask on Linux: the process is never protected.
class LinuxBrowserProbe : public BrowserProbe {
public:
  bool isProtectedProcess() override { return false; }
  std::u16string cacheFolder() override { return {}; }
};

}  // namespace kestrune
