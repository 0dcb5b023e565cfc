#pragma once

#include <string>

namespace kestrune {

// Asks the browser that hosts the game whether it sandboxes the process,
// and where its virtualised store lives. Probe failures are thrown as the
// environment's own exception type.
class BrowserProbe {
public:
  virtual ~BrowserProbe() = default;
  virtual bool isProtectedProcess() = 0;
  // The browser's cache folder; asked only for a protected process.
  virtual std::u16string cacheFolder() = 0;
};

}  // namespace kestrune
