/*
 * Reads a file's stored record, measures the file anew and keeps the verdict in intact. Both
 * conditions() and describedBy() test that verdict first, so a missing or altered file sends no
 * conditional headers and matches no answer. The verdict is a snapshot: call of() again to see
 * later changes.
 */
#include "resources/CachedCopy.h"

#include <cstdint>

#include "kestrune/platform/Http.h"

namespace kestrune {

CachedCopy CachedCopy::of(const std::string& file) {
  CachedCopy copy;
  IntegrityRecord actual;
  if (IntegrityRecord::load(file, copy.recorded) && IntegrityRecord::measure(file, actual))
    copy.intact = actual.size == copy.recorded.size && actual.hash == copy.recorded.hash;
  return copy;
}

std::vector<std::string> CachedCopy::conditions() const {
  std::vector<std::string> lines;
  if (!intact) return lines;
  if (recorded.lastModified > 0) {
    std::string date = platform::HttpDate::format(recorded.lastModified);
    if (!date.empty()) lines.push_back("If-Modified-Since: " + date);
  }
  if (platform::HttpResponseHead::isEntityTag(recorded.etag)) lines.push_back("If-None-Match: " + recorded.etag);
  return lines;
}

bool CachedCopy::describedBy(const platform::HttpResponseHead& head) const {
  std::int64_t modified = 0;
  if (!intact || recorded.lastModified <= 0 || !head.lastModified(modified)) return false;
  long long length = head.contentLength();
  // A negative length counts as 0, so it can match only a record whose size is 0.
  if (length < 0) length = 0;
  // Where both sides have a tag, a different one means different content
  // whatever the date says.
  std::string tag;
  if (!recorded.etag.empty() && head.entityTag(tag) && tag != recorded.etag) return false;
  return modified == recorded.lastModified && length == recorded.size;
}

}  // namespace kestrune
