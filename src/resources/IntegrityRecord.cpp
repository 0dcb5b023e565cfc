/*
 * Hashes files in chunks and keeps the result, with the server's date and tag, as a small text
 * file. save() and load() share one layout: header line, then size, modified and blake2b, then an
 * optional etag line. Both load() and measure() fill their output only on success, so a caller's
 * record is never left half written.
 */
#include "resources/IntegrityRecord.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "kestrune/platform/Http.h"
#include "resources/PartialFile.h"
#include "common/KestruneException.h"

namespace kestrune {
namespace {

constexpr const char* header = "kestrune-integrity 1";

std::string hex(const unsigned char* bytes, std::size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // High half first: byte 0xA7 becomes "a7".
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

}  // namespace

bool IntegrityRecord::measure(const std::string& path, IntegrityRecord& out) {
  if (sodium_init() < 0) return false;
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  crypto_generichash_state state;
  // No key is passed, so the same content gives the same digest on every machine.
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
  std::vector<unsigned char> buffer(256 * 1024);
  long long total = 0;
  for (;;) {
    ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    // A signal can interrupt a read before any data arrives; that is no failure, and the read is
    // repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(descriptor);
      return false;
    }
    if (got == 0) break;
    crypto_generichash_update(&state, buffer.data(), static_cast<unsigned long long>(got));
    total += got;
  }
  ::close(descriptor);
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash_final(&state, digest, sizeof digest);
  out.size = total;
  out.hash = hex(digest, sizeof digest);
  return true;
}

bool IntegrityRecord::load(const std::string& file, IntegrityRecord& out) {
  std::ifstream in(pathOf(file));
  std::string first, sizeKey, modifiedKey, hashKey;
  IntegrityRecord record;
  if (!std::getline(in, first) || first != header) return false;
  if (!(in >> sizeKey >> record.size >> modifiedKey >> record.lastModified >> hashKey >> record.hash)) return false;
  if (sizeKey != "size" || modifiedKey != "modified" || hashKey != "blake2b") return false;
  // Two hex digits per digest byte; a cut-off hash is refused here rather than compared later.
  if (record.size < 0 || record.hash.size() != 2 * crypto_generichash_BYTES) return false;
  // Optional lines after the hash; a record written before they existed has
  // none, and one written with them still reads where they are unknown.
  std::string line;
  // The first pass reads only what is left of the hash line, because >> stops before its newline.
  while (std::getline(in, line)) {
    if (line.compare(0, 5, "etag ") == 0 && platform::HttpResponseHead::isEntityTag(line.substr(5)))
      record.etag = line.substr(5);
  }
  out = record;
  return true;
}

bool IntegrityRecord::matches(const std::string& file) {
  IntegrityRecord recorded, actual;
  return load(file, recorded) && measure(file, actual) && actual.size == recorded.size && actual.hash == recorded.hash;
}

void IntegrityRecord::save(const std::string& file) const {
  std::ostringstream text;
  text << header << "\nsize " << size << "\nmodified " << lastModified << "\nblake2b " << hash << "\n";
  // The tag takes a line of its own, so one that fails the check is left out; load() applies the
  // same check.
  if (platform::HttpResponseHead::isEntityTag(etag)) text << "etag " << etag << "\n";
  std::string bytes = text.str();
  PartialFile partial(pathOf(file));
  partial.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  partial.commit();
}

// The result is ignored, so removing a record that does not exist is no error.
void IntegrityRecord::remove(const std::string& file) { ::unlink(pathOf(file).c_str()); }

}  // namespace kestrune
