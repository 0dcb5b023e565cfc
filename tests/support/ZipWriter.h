// Zip archives on disk for the tests: packs, parcels and downloads. Written
// with libzip, as the content generator writes the real packs.
#pragma once

#include <zip.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

struct ZipEntry {
  std::string name;
  std::string content;
  bool deflate = true;  // else stored
};

namespace detail {

inline void addEntry(zip_t* archive, const std::string& name, const void* data, std::size_t size, bool deflate) {
  zip_source_t* source = zip_source_buffer(archive, data, size, 0);
  if (source == nullptr) throw std::runtime_error("zip_source_buffer failed");
  const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW);
  if (index < 0) {
    zip_source_free(source);
    throw std::runtime_error("zip_file_add failed");
  }
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
}

template <typename Add>
void write(const std::string& path, Add add) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open failed: " + path);
  try {
    add(archive);
  } catch (...) {
    zip_discard(archive);
    throw;
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    throw std::runtime_error("zip_close failed: " + path);
  }
}

}  // namespace detail

// Throws std::runtime_error when the archive cannot be written.
inline void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  detail::write(path, [&](zip_t* archive) {
    for (const ZipEntry& e : entries) detail::addEntry(archive, e.name, e.content.data(), e.content.size(), e.deflate);
  });
}

// Every entry deflated.
inline void writeZip(const std::string& path, const std::map<std::string, std::vector<unsigned char>>& entries) {
  detail::write(path, [&](zip_t* archive) {
    for (const auto& [name, bytes] : entries) detail::addEntry(archive, name, bytes.data(), bytes.size(), true);
  });
}

}  // namespace testsupport
