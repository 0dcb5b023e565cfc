// Signed files: the content, then a 64-byte Ed25519 signature of the
// content, then the 8 ASCII bytes "KSIGNED1". Code fetched from a server is
// loaded only from bytes whose signature checked out.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/platform/Api.h"

namespace platform {

inline constexpr char signedFileMagic[] = "KSIGNED1";
inline constexpr std::size_t signatureSize = 64;
inline constexpr std::size_t signedTrailerSize = signatureSize + 8;
inline constexpr std::size_t maxSignedFileSize = 256u * 1024 * 1024;

using PublicKey = std::array<unsigned char, 32>;
using SecretKey = std::array<unsigned char, 64>;

// Exactly 2 * N hex digits (either case; surrounding white space ignored).
KPLATFORM_API bool parsePublicKey(const std::string& hex, PublicKey& key);
KPLATFORM_API bool parseSecretKey(const std::string& hex, SecretKey& key);
KPLATFORM_API std::string toHex(const unsigned char* bytes, std::size_t size);

// ok with content = the bytes before the trailer, or ok false with error
// saying why ("no publisher key", "bad publisher key", "not signed",
// "bad signature", "cannot read ...").
struct SignedContent {
  bool ok = false;
  std::string error;
  std::vector<unsigned char> content;
};
KPLATFORM_API SignedContent verifySigned(const std::vector<unsigned char>& bytes, const std::string& publicKeyHex);
KPLATFORM_API SignedContent readSignedFile(const std::string& path, const std::string& publicKeyHex);

// content + signature + magic; false if the crypto library cannot start.
KPLATFORM_API bool signContent(const std::vector<unsigned char>& content, const SecretKey& key,
                               std::vector<unsigned char>& out);
KPLATFORM_API bool generateKeyPair(PublicKey& publicKey, SecretKey& secretKey);

// A sealed in-memory copy of verified bytes, to load exactly what was
// checked: nobody can change it between the check and the load. path() is
// an absolute path that SharedLibrary::open accepts while this object lives.
class KPLATFORM_API SealedFile {
public:
  static std::unique_ptr<SealedFile> create(const std::vector<unsigned char>& bytes, const std::string& name,
                                            std::string& error);
  ~SealedFile();
  SealedFile(const SealedFile&) = delete;
  SealedFile& operator=(const SealedFile&) = delete;
  const std::string& path() const { return location; }

private:
  SealedFile(int descriptor, std::string location) : descriptor(descriptor), location(std::move(location)) {}
  int descriptor;
  std::string location;
};

}  // namespace platform
