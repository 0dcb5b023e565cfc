/*
 * Picks a per-user base folder, lets the browser probe redirect it, and creates the resulting
 * folder chain. The getters run resolve() on demand and repeat it until a creation has succeeded.
 * The dll folder hangs below the resolved path, so that path is settled first.
 */
#include "resources/GameDirectory.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/Utf8.h"
#include "kestrune/platform/Api.h"
#include "resources/Environment.h"
#include "resources/LinuxBrowserProbe.h"
#include "common/KestruneException.h"

namespace kestrune {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Folders of a path of three characters or fewer (a root) are never made.
void createChain(const std::string& text) {
  if (text.size() <= 3) return;
  std::size_t slash = text.rfind('/');
  if (slash == std::string::npos) return;
  std::string shorter = text.substr(0, slash);
  if (shorter.empty() || exists(shorter)) return;
  // Parents come first: for "/a/b/c/" the calls strip down to "/a", then create "/a", "/a/b" and
  // "/a/b/c" as the recursion unwinds.
  createChain(shorter);
  // Cleared so that an old errno is not reported as the cause; if the call sets none, ENOTDIR
  // stands in.
  errno = 0;
  if (!platform::createDirectory(shorter)) {
    int error = errno != 0 ? errno : ENOTDIR;
    throw KestruneException("GameDirectory", 149, "CreateDirectory failed", error);
  }
}

}  // namespace

GameDirectory::GameDirectory() : browser(std::make_unique<LinuxBrowserProbe>()) {}

GameDirectory::GameDirectory(std::unique_ptr<BrowserProbe> probe) : browser(std::move(probe)) {}

GameDirectory::~GameDirectory() = default;

void GameDirectory::resolve() {
  std::string base = platform::localAppDataPath();
  if (base.empty()) base = platform::roamingAppDataPath();
  if (base.empty()) base = platform::systemFallbackPath();
  basePath = utf8ToUtf16(base + folder);

  Environment environment(*browser);
  environment.inputPath = basePath;
  environment.effectivePath = basePath;
  environment.probe();
  effectivePath = environment.effectivePath;
  path = utf16ToAnsi(effectivePath);

  try {
    createPath(path);
    resolved = true;
  } catch (const KestruneException&) {
    resolved = false;  // later file operations report their own failure
  }
}

const std::string& GameDirectory::gamePath() {
  if (!resolved) resolve();
  return path;
}

const std::string& GameDirectory::dllDirectory() {
  if (!resolved) resolve();
  if (dllPath.empty()) {
    std::string candidate = path + dllFolder;
    createPath(candidate);
    // Stored only after createPath() returns, so a failed creation is tried again on the next
    // call.
    dllPath = candidate;
  }
  return dllPath;
}

void GameDirectory::createPath(const std::string& text) {
  std::string withSlash = text;
  if (withSlash.empty() || withSlash.back() != '/') withSlash += '/';
  createChain(withSlash);
}

}  // namespace kestrune
