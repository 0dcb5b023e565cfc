#include "resources/Environment.h"

namespace kestrune {

void Environment::probe() {
  isProtected = browser.isProtectedProcess();
  if (!isProtected) return;
  // The input path continues below "Virtualized" with its drive colon
  // removed ("C:/Data" becomes the folders C and Data).
  std::u16string rest;
  for (char16_t c : inputPath) {
    if (c != u':') rest += c;
  }
  while (!rest.empty() && rest.front() == u'/') rest.erase(rest.begin());
  effectivePath = browser.cacheFolder() + u"/Virtualized/" + rest;
}

}  // namespace kestrune
