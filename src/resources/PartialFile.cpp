/*
 * Writes a file under a temporary name in the target's folder and renames it into place when
 * complete. The calls run constructor, write, optionally finish, then commit; a destructor that
 * still finds a path removes the file. The flock taken at creation lasts as long as the
 * descriptor, and removeStale tests that lock to tell abandoned files from those in use.
 */
#include "resources/PartialFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "resources/IntegrityRecord.h"
#include "common/KestruneException.h"

namespace kestrune {
namespace {

constexpr const char* unit = "HttpFileDownload";

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".", so the result can always be opened as
// a folder.
std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<stem>.part-" and the six characters mkstemp chose, nothing else.
bool isTemporaryOf(const std::string& name, const std::string& stem) {
  std::string prefix = stem + PartialFile::marker;
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

PartialFile::PartialFile(const std::string& target) : target(target) {
  for (int attempt = 0; attempt < 3 && descriptor < 0; ++attempt) {
    std::string pattern = target + marker + "XXXXXX";
    // mkostemp overwrites the six X in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int created = ::mkostemp(name.data(), O_CLOEXEC);
    if (created < 0)
      throw KestruneException(unit, 80, "open write handle failed for " + target + ",  error " + std::to_string(errno));
    // Locked for as long as we write. Between creating and locking, another
    // copy's clean-up may have taken the file: then start over.
    struct stat opened {
    }, named{};
    // Equal inode and device numbers prove that the name still leads to the file we locked, not to
    // nothing or to a newer file.
    if (::flock(created, LOCK_EX | LOCK_NB) != 0 || ::fstat(created, &opened) != 0 ||
        ::stat(name.data(), &named) != 0 || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
      ::close(created);
      continue;
    }
    descriptor = created;
    path = name.data();
  }
  if (descriptor < 0)
    throw KestruneException(unit, 80, "open write handle failed for " + target + ",  error " + std::to_string(EEXIST));
  if (::fchmod(descriptor, 0644) != 0) fail(89);
}

PartialFile::~PartialFile() {
  // Unlinked while still locked, so no clean-up can take a newer file of
  // the same name in between.
  if (!path.empty()) ::unlink(path.c_str());
  // Closing also gives up the lock.
  if (descriptor >= 0) ::close(descriptor);
}

// One call may take fewer bytes than offered, so the rest is offered again until none is left.
void PartialFile::write(const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = ::write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fail(89);
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

// The descriptor stays open, and with it the lock, so no clean-up takes the file while the caller
// checks it. After commit this does nothing.
void PartialFile::finish() {
  if (descriptor < 0) return;
  if (::fsync(descriptor) != 0) fail(89);
}

void PartialFile::commit() {
  // The content must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete data.
  finish();
  if (::rename(path.c_str(), target.c_str()) != 0) fail(89);
  // The temporary name is gone now; an empty path tells the destructor not to unlink.
  path.clear();
  int closing = descriptor;
  // Cleared before closing, so that the destructor does not close the same number again if close
  // fails.
  descriptor = -1;
  if (::close(closing) != 0) fail(89);
  // Syncing the folder makes the rename itself last through a crash. A failure is ignored, as the
  // target is already in place.
  int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// Reports errno, so it has to be called before anything else can change it.
void PartialFile::fail(int line) {
  throw KestruneException(unit, line, "write file failed for " + target + ", error " + std::to_string(errno));
}

int PartialFile::removeStale(const std::string& target) {
  std::string folder = folderOf(target);
  // For "a.pack" these are "a.pack" and "a.pack.sum", because the record is written through a
  // PartialFile as well.
  std::string stems[] = {nameOf(target), nameOf(IntegrityRecord::pathOf(target))};
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return 0;
  int removed = 0;
  while (dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (!isTemporaryOf(name, stems[0]) && !isTemporaryOf(name, stems[1])) continue;
    std::string candidate = folder + "/" + name;
    int opened = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (opened < 0) continue;
    // A writer holds the lock until it renamed or removed the file.
    struct stat info {};
    // Getting the lock shows that no writer holds the file; it is kept until after the unlink.
    if (::flock(opened, LOCK_EX | LOCK_NB) == 0 && ::fstat(opened, &info) == 0 && S_ISREG(info.st_mode) &&
        ::unlink(candidate.c_str()) == 0)
      ++removed;
    ::close(opened);
  }
  ::closedir(listing);
  return removed;
}

}  // namespace kestrune
