#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/DataBuffer.h"

struct zip;
struct zip_file;

namespace kestrune {

// One entry of a parcel's directory.
struct ResourceInfo {
  std::string name;  // full path inside the archive, "/" separated
  int compression = 0;
  int size = 0;  // declared uncompressed size
  long long compressedSize = 0;
  unsigned long long index = 0;  // position in the archive (the first of equal names)
};

// A resource pack: a zip archive read entry by entry. Names are matched
// exactly (byte for byte, directory part included).
class Parcel {
public:
  // Largest entry we inflate, and the largest inflation ratio we accept:
  // packs come from the network, so a tiny entry must not eat the memory.
  static constexpr long long maxEntrySize = 64LL * 1024 * 1024;
  static constexpr long long maxCompressionRatio = 200;

  explicit Parcel(const std::string& path);
  // From bytes in memory (tests, fuzzing); the bytes are copied.
  static Parcel fromMemory(const unsigned char* bytes, std::size_t size);

  virtual ~Parcel();
  Parcel(Parcel&& other) noexcept;
  Parcel(const Parcel&) = delete;
  Parcel& operator=(const Parcel&) = delete;
  Parcel& operator=(Parcel&&) = delete;

  // Safe from several threads at once (they read one after the other).
  DataBuffer<unsigned char> read(const std::string& name) const;
  bool contains(const std::string& name) const;
  int size(const std::string& name) const;  // -1 when not listed
  const std::map<std::string, ResourceInfo>& entries() const { return resources; }

  // Piecewise access by handle. Nothing opens streams yet; these keep the
  // lookup and its failures.
  int streamLength(int handle) const;
  DataBuffer<unsigned char> streamRead(int handle, int count);
  void streamSeek(int handle, long long position);
  void streamClose(int handle);

private:
  struct OpenStream {
    zip_file* entry = nullptr;
    std::string name;
  };
  Parcel() = default;
  void readDirectory();
  void release() noexcept;
  OpenStream& stream(int handle, int line);
  const OpenStream& stream(int handle, int line) const;

  int file = -1;
  std::map<int, OpenStream> streams;
  std::map<std::string, ResourceInfo> resources;
  zip* archive = nullptr;
  std::vector<unsigned char> memory;  // backing bytes of a parcel opened from memory
  mutable std::mutex archiveMutex;    // libzip's archive is for one thread at a time
};

}  // namespace kestrune
