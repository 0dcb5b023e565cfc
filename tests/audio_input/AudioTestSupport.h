// Small helpers shared by the sound tests: scratch folders, signed copies
// of the built sound libraries, and zip packs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kestrune/platform/SignedFile.h"
#include "support/ZipWriter.h"

namespace testsupport {

inline std::vector<unsigned char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-audio-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// A publisher of our own, signing like the build does.
struct TestPublisher {
  platform::PublicKey publicKey{};
  platform::SecretKey secretKey{};
  TestPublisher() { platform::generateKeyPair(publicKey, secretKey); }
  std::string keyHex() const { return platform::toHex(publicKey.data(), publicKey.size()); }
  std::vector<unsigned char> sign(const std::vector<unsigned char>& content) const {
    std::vector<unsigned char> out;
    platform::signContent(content, secretKey, out);
    return out;
  }
};

}  // namespace testsupport
