#pragma once

#include <cstddef>
#include <string>

namespace kestrune {

// A file written beside its target under a temporary name of our own,
// "<target>.part-XXXXXX", that replaces the target only once complete, so
// no reader ever sees a torn file. While it is written the temporary file is
// locked: removeStale() leaves a file alone that another running copy of the
// game is still writing, and takes the ones a killed process left behind.
class PartialFile {
public:
  static constexpr const char* marker = ".part-";

  explicit PartialFile(const std::string& target);  // throws when it cannot create the file
  ~PartialFile();                                   // removes the temporary file unless committed
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  void write(const unsigned char* bytes, std::size_t count);
  // Flushes and closes the temporary file, so it can be checked before commit.
  void finish();
  // Renames it over the target (finishing first if needed).
  void commit();
  const std::string& temporaryPath() const { return path; }

  // Removes the temporary files of target (and of its integrity record)
  // that nobody is writing any more. Returns how many went.
  static int removeStale(const std::string& target);

private:
  [[noreturn]] void fail(int line);
  std::string target;
  std::string path;
  int descriptor = -1;
};

}  // namespace kestrune
