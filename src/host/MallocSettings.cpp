#include "host/MallocSettings.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace brinzel::host {

bool MallocSettings::apply() { return mallopt(M_MMAP_THRESHOLD, static_cast<int>(mappedFrom)) == 1; }

bool MallocSettings::restartWithHugePages() {
  if (std::getenv("GLIBC_TUNABLES") != nullptr) return false;
  // The arguments as the kernel keeps them: each ends with a NUL.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = line.find('\0', at);
    words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (words.empty()) return false;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (setenv("GLIBC_TUNABLES", hugePagesTunable, 1) != 0) return false;
  execv("/proc/self/exe", argv.data());
  unsetenv("GLIBC_TUNABLES");
  return false;
}

}  // namespace brinzel::host
