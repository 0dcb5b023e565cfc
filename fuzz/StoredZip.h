// Builds and takes apart zip archives held in memory, entries stored
// without compression: the fuzzers hand the engine packs made of their
// input, and the pack fuzzer's mutator changes one entry at a time.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzzpack {

using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<std::pair<std::string, Bytes>>;

// Writes the low byte first, as zip requires, and drops bits above 16.
inline void put16(Bytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The low half goes first: 0x04034b50 becomes the bytes 50 4b 03 04.
inline void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xFFFFu);
  put16(out, v >> 16);
}

// Fills two buffers in one pass: out takes each entry's local header, name and data, while
// directory collects the matching central records and is appended at the end. Counts and name
// lengths are 16-bit fields and sizes and offsets 32-bit, with no Zip64 records, so callers must
// stay within those limits.
inline Bytes storedZip(const Entries& entries) {
  Bytes out, directory;
  for (const auto& [name, bytes] : entries) {
    const auto crc = static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    // Taken before the local header is written, because the central record must point to that
    // header's start.
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto length = static_cast<std::uint32_t>(bytes.size());
    const auto nameLength = static_cast<unsigned>(name.size());
    put32(out, 0x04034b50u);
    put16(out, 20);
    put16(out, 0);
    // Method 0 means stored, which is why the same length is written below for both the compressed
    // and the uncompressed size.
    put16(out, 0);
    put16(out, 0);
    // A DOS date with day 1 and month 1 (1 + 1 * 32 = 0x21), since zero is not a valid day or
    // month. Being fixed, it lets equal entries give identical archives.
    put16(out, 0x21);
    put32(out, crc);
    put32(out, length);
    put32(out, length);
    put16(out, nameLength);
    put16(out, 0);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), bytes.begin(), bytes.end());
    put32(directory, 0x02014b50u);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0x21);
    put32(directory, crc);
    put32(directory, length);
    put32(directory, length);
    put16(directory, nameLength);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory.insert(directory.end(), name.begin(), name.end());
  }
  // Must be noted before the directory is appended, while out still ends where the directory will
  // begin.
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  put32(out, 0x06054b50u);
  put16(out, 0);
  put16(out, 0);
  // Written twice: the entries on this disk and the entries in total, equal in a one-part archive.
  put16(out, static_cast<unsigned>(entries.size()));
  put16(out, static_cast<unsigned>(entries.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

// Every entry of an archive in directory order; false when libzip cannot
// open it or read an entry.
inline bool unpack(const std::uint8_t* data, std::size_t size, Entries& entries) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free data, so the caller keeps ownership and the buffer must stay
  // valid until the archive is discarded.
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  zip_error_fini(&error);
  if (source == nullptr) return false;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
  if (archive == nullptr) {
    // Freed by hand only here: a successful open hands the source over to the archive.
    zip_source_free(source);
    return false;
  }
  bool ok = true;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count && ok; ++i) {
    zip_stat_t st;
    // The declared size is checked before the buffer is allocated, so an entry claiming more than
    // 64 MiB ends the unpacking without asking for that memory.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > (64u << 20) || st.name == nullptr) {
      ok = false;
      break;
    }
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) {
      ok = false;
      break;
    }
    Bytes bytes(static_cast<std::size_t>(st.size));
    // A short read or an error (-1) differs from the expected size and ends the loop at its next
    // check.
    ok = zip_fread(file, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size());
    zip_fclose(file);
    // Appends without clearing, so entries should come in empty and may hold part of the archive
    // when the result is false. The name is copied because it belongs to the archive.
    entries.emplace_back(st.name, std::move(bytes));
  }
  // Closes without writing anything and frees the source with the archive.
  zip_discard(archive);
  return ok;
}

}  // namespace fuzzpack
