/*
 * Opens a zip archive from a file or from memory and serves its entries by name, either whole
 * through read() or piecewise through stream handles. Both ways of opening go through openStrict()
 * and then readDirectory(), whose name table the later lookups use instead of asking libzip. The
 * archive, its open entries and the file descriptor belong to the object, and release() gives them
 * back in dependency order. Failures surface as KestruneException carrying a libzip code, an errno
 * or the offending name or handle.
 */
#include "resources/Parcel.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "common/KestruneException.h"

namespace kestrune {
namespace {

constexpr const char* unit = "Parcel";

int errorCode(zip_error_t* error) { return error != nullptr ? zip_error_code_zip(error) : 0; }

// Every consistency check, except that equal names are allowed: the
// directory keeps the first of them. A failed open leaves the source ours.
zip* openStrict(zip_source_t* source, zip_error_t& error) {
  zip* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr && zip_error_code_zip(&error) == ZIP_ER_EXISTS) {
    // The error still holds the first attempt's result; it is reset so that a second failure
    // reports its own code.
    zip_error_fini(&error);
    zip_error_init(&error);
    archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  }
  return archive;
}

}  // namespace

Parcel::Parcel(const std::string& path) {
  file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) throw KestruneException(unit, 18, "error opening parcel file", errno);

  // The archive reads through its own descriptor so that `file` stays ours
  // to close whatever libzip does on a failed open.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = nullptr;
  // fclose() on a stream also closes its descriptor, hence the duplicate: closing the stream
  // leaves `file` open.
  int copy = ::fcntl(file, F_DUPFD_CLOEXEC, 0);
  FILE* stream = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
  if (stream == nullptr && copy >= 0) ::close(copy);
  if (stream != nullptr) {
    source = zip_source_filep_create(stream, 0, -1, &error);
    // Until a source exists the stream is still ours; afterwards the source closes it.
    if (source == nullptr) std::fclose(stream);
  }
  if (source != nullptr) {
    archive = openStrict(source, error);
    // libzip takes over the source only when the open succeeds, so a failed one is freed here.
    if (archive == nullptr) zip_source_free(source);
  }
  if (archive == nullptr) {
    // With no stream, libzip was never called and the error holds nothing; ZIP_ER_OPEN stands in
    // for it.
    int code = source != nullptr || stream != nullptr ? errorCode(&error) : ZIP_ER_OPEN;
    zip_error_fini(&error);
    ::close(file);
    throw KestruneException(unit, 23, "error opening parcel", code);
  }
  zip_error_fini(&error);
  // A constructor that throws runs no destructor: give back what is open.
  try {
    readDirectory();
  } catch (...) {
    release();
    throw;
  }
}

Parcel Parcel::fromMemory(const unsigned char* bytes, std::size_t size) {
  Parcel parcel;
  // The source made below reads these bytes in place without copying or freeing them, so they must
  // live as long as the archive.
  parcel.memory.assign(bytes, bytes + size);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(parcel.memory.empty() ? nullptr : parcel.memory.data(), parcel.memory.size(), 0, &error);
  if (source != nullptr) {
    parcel.archive = openStrict(source, error);
    if (parcel.archive == nullptr) zip_source_free(source);
  }
  int code = errorCode(&error);
  zip_error_fini(&error);
  if (parcel.archive == nullptr) throw KestruneException(unit, 23, "error opening parcel", code);
  // No cleanup is needed if this throws: parcel is fully constructed, so its destructor releases
  // the archive.
  parcel.readDirectory();
  return parcel;
}

// The source is left with no archive and descriptor -1, so its release() frees nothing twice.
// Moving the vector keeps its heap block, so an archive opened from memory still points at valid
// bytes.
Parcel::Parcel(Parcel&& other) noexcept
    : file(std::exchange(other.file, -1)),
      streams(std::move(other.streams)),
      resources(std::move(other.resources)),
      archive(std::exchange(other.archive, nullptr)),
      memory(std::move(other.memory)) {
  other.streams.clear();
}

Parcel::~Parcel() { release(); }

void Parcel::release() noexcept {
  // Entries are closed before the archive they read from is discarded. The members are reset
  // afterwards, which makes a second call harmless.
  for (auto& [handle, open] : streams) zip_fclose(open.entry);
  streams.clear();
  if (archive != nullptr) zip_discard(archive);
  archive = nullptr;
  if (file >= 0) ::close(file);
  file = -1;
}

void Parcel::readDirectory() {
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW gives the name bytes as stored, without conversion, so lookups must use the
    // same bytes. An entry that cannot be described is skipped and later counts as unknown.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || st.name == nullptr) continue;
    ResourceInfo info;
    info.name = st.name;
    info.compression = (st.valid & ZIP_STAT_COMP_METHOD) != 0 ? st.comp_method : 0;
    // Sizes beyond what we would ever inflate are clamped; read refuses them.
    zip_uint64_t declared = (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0;
    // Clamping to one above the limit keeps the value within int yet still marks the entry as too
    // large for read().
    info.size = declared > static_cast<zip_uint64_t>(maxEntrySize) + 1 ? static_cast<int>(maxEntrySize + 1)
                                                                       : static_cast<int>(declared);
    info.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) != 0 ? static_cast<long long>(st.comp_size) : 0;
    info.index = static_cast<unsigned long long>(i);
    resources.emplace(info.name, std::move(info));  // the first of equal names wins
  }
}

DataBuffer<unsigned char> Parcel::read(const std::string& name) const {
  auto found = resources.find(name);
  if (found == resources.end()) throw KestruneException(unit, 85, "unknown resource", KestruneException::Detail{name});
  const ResourceInfo& info = found->second;
  if (info.size > maxEntrySize)
    throw KestruneException(unit, __LINE__, "resource too large", KestruneException::Detail{name});
  // Checked before the buffer is allocated, so a tiny entry cannot claim a huge size. An entry
  // declaring 1 byte with 0 compressed bytes is refused too, as 1 > 0; empty entries pass.
  if (info.size > 0 && info.size > info.compressedSize * maxCompressionRatio)
    throw KestruneException(unit, __LINE__, "resource compression ratio too high", KestruneException::Detail{name});

  DataBuffer<unsigned char> buffer(info.size);
  // Held until return, so concurrent read() calls take turns on the shared archive handle.
  std::lock_guard lock(archiveMutex);
  zip_file_t* entry = zip_fopen_index(archive, info.index, 0);
  if (entry == nullptr)
    throw KestruneException(unit, __LINE__, "error opening resource", errorCode(zip_get_error(archive)));

  zip_int64_t total = 0;
  int failure = 0;
  // One zip_fread() may deliver less than asked, so the loop goes on until the declared size, the
  // end or an error. If 10 bytes are declared and 8 arrive, it stops at 8 and the check below
  // reports ZIP_ER_INCONS.
  while (total < info.size) {
    zip_int64_t got = zip_fread(entry, buffer.data() + total, static_cast<zip_uint64_t>(info.size - total));
    if (got < 0) {
      failure = errorCode(zip_file_get_error(entry));
      break;
    }
    if (got == 0) break;
    total += got;
  }
  if (failure == 0) {
    // One byte past the declared size: reaching the end makes libzip check
    // the CRC, and more data than declared is as corrupt as less.
    unsigned char extra = 0;
    zip_int64_t more = zip_fread(entry, &extra, 1);
    if (more < 0) failure = errorCode(zip_file_get_error(entry));
    else if (more > 0 || total < info.size) failure = ZIP_ER_INCONS;
  }
  // Closed before the throw, so a failed read leaves no entry open.
  zip_fclose(entry);
  if (failure != 0) throw KestruneException(unit, 80, "error reading resource", failure);
  buffer.truncate(static_cast<int>(total));
  return buffer;
}

bool Parcel::contains(const std::string& name) const { return resources.count(name) != 0; }

// An unknown name gives -1, which tells it apart from an empty entry with size 0.
int Parcel::size(const std::string& name) const {
  auto found = resources.find(name);
  return found == resources.end() ? -1 : found->second.size;
}

// Looks up an open handle; line is the caller's own code for the exception, so the report shows
// which operation met the bad handle.
Parcel::OpenStream& Parcel::stream(int handle, int line) {
  auto found = streams.find(handle);
  if (found == streams.end()) throw KestruneException(unit, line, "error resource not open", handle);
  return found->second;
}

const Parcel::OpenStream& Parcel::stream(int handle, int line) const {
  auto found = streams.find(handle);
  if (found == streams.end()) throw KestruneException(unit, line, "error resource not open", handle);
  return found->second;
}

int Parcel::streamLength(int handle) const { return size(stream(handle, 258).name); }

// Continues at the stream's current position. The buffer is cut to what arrived, so a result
// shorter than count is no error and an empty one means the end when count is positive.
DataBuffer<unsigned char> Parcel::streamRead(int handle, int count) {
  OpenStream& open = stream(handle, 221);
  DataBuffer<unsigned char> buffer(count);
  zip_int64_t got = zip_fread(open.entry, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
  if (got < 0)
    throw KestruneException(unit, 212, "error read resource stream", errorCode(zip_file_get_error(open.entry)));
  buffer.truncate(static_cast<int>(got));
  return buffer;
}

void Parcel::streamSeek(int handle, long long position) {
  OpenStream& open = stream(handle, 233);
  // The position counts from the start of the entry. libzip cannot seek in compressed entries, so
  // for those this throws.
  if (zip_fseek(open.entry, position, SEEK_SET) != 0)
    throw KestruneException(unit, 237, "error seek resource stream", errorCode(zip_file_get_error(open.entry)));
}

void Parcel::streamClose(int handle) {
  OpenStream& open = stream(handle, 246);
  zip_fclose(open.entry);
  // The handle is unknown from here on; using or closing it again throws.
  streams.erase(handle);
}

}  // namespace kestrune
