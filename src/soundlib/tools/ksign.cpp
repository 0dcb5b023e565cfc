// The build's signing tool.
//   ksign keygen DIR              writes DIR/publisher.key (public, hex) and
//                                 DIR/publisher.secret (secret, hex, 0600)
//   ksign sign SECRETKEY IN OUT   writes IN + signature + trailer to OUT
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "kestrune/platform/SignedFile.h"

namespace {

// Returns 2, so that a wrong command line can be told from a failed operation, which returns 1.
int usage() {
  std::cerr << "usage: ksign keygen DIR | ksign sign SECRETKEY IN OUT\n";
  return 2;
}

// Replaces the file with text and a newline. The mode is set while the new file is still empty, so
// the text is written only after chmod has been called.
bool writeText(const std::string& path, const std::string& text, mode_t mode) {
  std::remove(path.c_str());
  std::ofstream out(path, std::ios::trunc);
  if (!out) return false;
  chmod(path.c_str(), mode);
  out << text << '\n';
  // Flushing here lets a failed write show in the result instead of passing unnoticed in the
  // destructor.
  return static_cast<bool>(out.flush());
}

int keygen(const std::string& dir) {
  platform::PublicKey publicKey{};
  platform::SecretKey secretKey{};
  if (!platform::generateKeyPair(publicKey, secretKey)) {
    std::cerr << "ksign: key generation failed\n";
    return 1;
  }
  // The secret key is written first, and if that fails the public key is not written at all.
  if (!writeText(dir + "/publisher.secret", platform::toHex(secretKey.data(), secretKey.size()), 0600) ||
      !writeText(dir + "/publisher.key", platform::toHex(publicKey.data(), publicKey.size()), 0644)) {
    std::cerr << "ksign: cannot write keys into " << dir << "\n";
    return 1;
  }
  return 0;
}

int sign(const std::string& keyPath, const std::string& in, const std::string& out) {
  std::ifstream keyFile(keyPath);
  std::string hex;
  // Reads only the first line and drops the newline that writeText added.
  std::getline(keyFile, hex);
  platform::SecretKey key{};
  if (!platform::parseSecretKey(hex, key)) {
    std::cerr << "ksign: bad secret key in " << keyPath << "\n";
    return 1;
  }
  std::ifstream input(in, std::ios::binary);
  if (!input) {
    std::cerr << "ksign: cannot read " << in << "\n";
    return 1;
  }
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<unsigned char> content((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  std::vector<unsigned char> signedBytes;
  if (!platform::signContent(content, key, signedBytes)) {
    std::cerr << "ksign: signing failed\n";
    return 1;
  }
  // The result is built beside OUT and renamed over it only when complete, so a failed write
  // leaves an existing OUT untouched. Being in the same folder keeps the rename within one file
  // system.
  std::string temporary = out + ".part";
  std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(signedBytes.data()), static_cast<std::streamsize>(signedBytes.size()));
  // This also catches a file that could not be opened, because the stream is then already in a
  // failed state.
  if (!output.flush()) {
    std::cerr << "ksign: cannot write " << out << "\n";
    return 1;
  }
  output.close();
  if (std::rename(temporary.c_str(), out.c_str()) != 0) {
    std::cerr << "ksign: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "keygen") return keygen(args[1]);
  if (args.size() == 4 && args[0] == "sign") return sign(args[1], args[2], args[3]);
  return usage();
}
