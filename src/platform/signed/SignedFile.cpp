/*
 * Signs byte blobs, verifies them, and turns bytes into write-protected in-memory files. A signed
 * blob is the content, then a detached signature, then an 8-byte magic: signContent appends them
 * in that order and verifySigned peels them off from the end. readSignedFile loads a whole file
 * and hands it to verifySigned; the failures either one detects come back as a SignedContent with
 * its error text set. SealedFile stands apart and takes any bytes, signed or not.
 */
#include "kestrune/platform/SignedFile.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// sodium_init returns 0 the first time, 1 when already started and -1 on failure, so calling this
// before every operation is fine.
bool cryptoReady() { return sodium_init() >= 0; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts exactly 2 * N hex digits of either case, with whitespace allowed only around them, such
// as a trailing newline. A bad digit can leave out partly written, so callers must go by the
// return value.
template <std::size_t N>
bool parseHex(const std::string& text, std::array<unsigned char, N>& out) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  std::size_t end = text.find_last_not_of(" \t\r\n");
  // Blank text makes begin npos; testing that first keeps it out of the length sum.
  if (begin == std::string::npos || end + 1 - begin != N * 2) return false;
  for (std::size_t i = 0; i < N; ++i) {
    int high = hexValue(text[begin + 2 * i]);
    int low = hexValue(text[begin + 2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // "4f" gives 4 * 16 + 15 = 79.
    out[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

SignedContent refuse(const std::string& why) {
  SignedContent result;
  result.error = why;
  return result;
}

}  // namespace

bool parsePublicKey(const std::string& hex, PublicKey& key) { return parseHex(hex, key); }
bool parseSecretKey(const std::string& hex, SecretKey& key) { return parseHex(hex, key); }

// Writes the high half of each byte first, the order parseHex reads: 79 becomes "4f".
std::string toHex(const unsigned char* bytes, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

SignedContent verifySigned(const std::vector<unsigned char>& bytes, const std::string& publicKeyHex) {
  if (publicKeyHex.find_first_not_of(" \t\r\n") == std::string::npos) return refuse("no publisher key");
  PublicKey key{};
  if (!parsePublicKey(publicKeyHex, key)) return refuse("bad publisher key");
  // The size test must come first, or memcmp would read before the start of a short buffer. It
  // also keeps contentSize below from wrapping.
  if (bytes.size() < signedTrailerSize || std::memcmp(bytes.data() + bytes.size() - 8, signedFileMagic, 8) != 0) {
    return refuse("not signed");
  }
  if (!cryptoReady()) return refuse("crypto library failed to start");
  std::size_t contentSize = bytes.size() - signedTrailerSize;
  const unsigned char* signature = bytes.data() + contentSize;
  if (crypto_sign_verify_detached(signature, bytes.data(), contentSize, key.data()) != 0) {
    return refuse("bad signature");
  }
  SignedContent result;
  result.ok = true;
  result.content.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(contentSize));
  return result;
}

SignedContent readSignedFile(const std::string& path, const std::string& publicKeyHex) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return refuse("cannot read " + path);
  std::streamoff size = file.tellg();
  // tellg gives -1 on failure, so the sign is tested before the cast to unsigned.
  if (size < 0 || static_cast<unsigned long long>(size) > maxSignedFileSize) return refuse("cannot read " + path);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return refuse("cannot read " + path);
  return verifySigned(bytes, publicKeyHex);
}

bool signContent(const std::vector<unsigned char>& content, const SecretKey& key, std::vector<unsigned char>& out) {
  if (!cryptoReady()) return false;
  unsigned char signature[signatureSize];
  // The length pointer may be null because this signature has a fixed size.
  crypto_sign_detached(signature, nullptr, content.data(), content.size(), key.data());
  out = content;
  out.insert(out.end(), signature, signature + signatureSize);
  out.insert(out.end(), signedFileMagic, signedFileMagic + 8);
  return true;
}

bool generateKeyPair(PublicKey& publicKey, SecretKey& secretKey) {
  if (!cryptoReady()) return false;
  return crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

std::unique_ptr<SealedFile> SealedFile::create(const std::vector<unsigned char>& bytes, const std::string& name,
                                               std::string& error) {
  // Without MFD_ALLOW_SEALING the F_ADD_SEALS call below would be refused.
  int fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    error = std::string("memfd_create failed: ") + std::strerror(errno);
    return nullptr;
  }
  std::size_t done = 0;
  // write may take only part of the buffer, so done tracks the progress; an interrupted call is
  // simply repeated.
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // The message is built before close, which could overwrite errno.
      error = std::string("write failed: ") + std::strerror(errno);
      ::close(fd);
      return nullptr;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Sealing has to follow the writes, since F_SEAL_WRITE blocks further ones. F_SEAL_SEAL then
  // freezes the set of seals itself.
  if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    error = std::string("sealing failed: ") + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // The path resolves through this process's descriptor table, so it is good only while the
  // SealedFile lives.
  return std::unique_ptr<SealedFile>(new SealedFile(fd, "/proc/self/fd/" + std::to_string(fd)));
}

SealedFile::~SealedFile() { ::close(descriptor); }

}  // namespace platform
