/*
 * Works out the per-user folders from the environment, with the account's home directory behind
 * HOME and /tmp as the last resort, and finds the folder of the running program. Only absolute
 * paths are taken from the environment. Looking a folder up does not create it; createDirectory is
 * the separate step for that.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "kestrune/platform/Api.h"

namespace platform {

namespace {

// A lone "/" is kept, since stripping it would leave an empty path; "/data//" becomes "/data".
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return withoutTrailingSlash(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    // pw_dir points into buffer, so the path is copied into a string before buffer goes.
    return withoutTrailingSlash(found->pw_dir);
  }
  return {};
}

// XDG says relative values are invalid and must be ignored.
std::string xdgFolder(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return withoutTrailingSlash(value);
  std::string home = homeDirectory();
  if (home.empty()) return systemFallbackPath();
  return home + underHome;
}

}  // namespace

std::string localAppDataPath() { return xdgFolder("XDG_CACHE_HOME", "/.cache"); }
std::string roamingAppDataPath() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }
std::string systemFallbackPath() { return "/tmp"; }

bool createDirectory(const std::string& path) {
  if (path.empty()) return false;
  // Makes one level only, so the parent must exist. EEXIST may also mean a plain file, hence the
  // stat below.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string executableDirectory() {
  std::vector<char> buffer(4096);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  // readlink writes no terminating NUL, so the length comes from n.
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace platform
