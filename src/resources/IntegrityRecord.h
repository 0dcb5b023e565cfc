#pragma once

#include <cstdint>
#include <string>

namespace kestrune {

// What a committed cache file was: its size, the server's Last-Modified and
// ETag and a BLAKE2b hash of its content, kept in "<file>.sum" beside it. A file
// whose content no longer matches its record (bit rot, a half-copied backup,
// another program writing) is not ours any more and counts as missing.
class IntegrityRecord {
public:
  static constexpr const char* suffix = ".sum";

  long long size = -1;
  std::int64_t lastModified = 0;  // seconds since 1970, 0 when unknown
  std::string hash;               // 64 hex digits
  std::string etag;               // as the server sent it, empty when none

  // Size and hash of the file's content; false when it cannot be read.
  static bool measure(const std::string& path, IntegrityRecord& out);
  // The record of file; false when there is none or it is unreadable.
  static bool load(const std::string& file, IntegrityRecord& out);
  // True when file has a record and its content matches it.
  static bool matches(const std::string& file);
  // Writes the record of file atomically (temporary file, then rename).
  // Throws a KestruneException when it cannot.
  void save(const std::string& file) const;
  static void remove(const std::string& file);
  static std::string pathOf(const std::string& file) { return file + suffix; }
};

}  // namespace kestrune
