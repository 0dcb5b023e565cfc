#pragma once

#include <string>
#include <vector>

#include "resources/IntegrityRecord.h"

namespace platform {
class HttpResponseHead;
}

namespace kestrune {

// The cached copy of one downloaded file as a refresh sees it: whether it is
// still what was committed (content and size as its record says), and what
// that record lets us ask the server. Judged by the record, never by the
// file's own date, which another clock wrote.
class CachedCopy {
public:
  // Reads the record of file and checks the file against it.
  static CachedCopy of(const std::string& file);

  // The file is there and matches its record.
  bool verified() const { return intact; }
  const IntegrityRecord& record() const { return recorded; }
  // Header lines that make the request conditional on our copy
  // (If-Modified-Since, If-None-Match); empty when there is nothing to ask.
  std::vector<std::string> conditions() const;
  // A full answer (200) describes the file we hold: the same size and the
  // same Last-Modified as recorded (and no other ETag). Any other date,
  // older or newer, does not.
  bool describedBy(const platform::HttpResponseHead& head) const;

private:
  bool intact = false;
  IntegrityRecord recorded;
};

}  // namespace kestrune
