/*
 * Keeps the player's choices in a small key=value text file. Loading hands the file's text to the
 * parser, which sets only the choices it recognises; saving formats the ones that are set and
 * swaps the finished file into place. An empty folder switches both off: loading gives no choices
 * and saving returns false. Saves and the final stop share one process-wide lock, so once
 * stopSaving has returned, no save is under way and none can start.
 */
#include "host/RememberedChoices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace brinzel::host {
namespace {

constexpr const char* fileName = "choices";

// Saves come from the host's thread; stopSaving from whichever thread ends
// the process.
std::mutex saving;
bool savingStopped = false;

// Matches exactly, case included; other words give nullopt, so the caller keeps what it had.
std::optional<bool> word(const std::string& value, const char* yes, const char* no) {
  if (value == yes) return true;
  if (value == no) return false;
  return std::nullopt;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from done; a call interrupted by a
    // signal is tried again.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

RememberedChoices::RememberedChoices(std::string folder) : folder(std::move(folder)) {}

std::string RememberedChoices::defaultFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The base directory rules ignore a relative path.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/brinzel";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/brinzel";
  return {};
}

std::string RememberedChoices::path() const { return folder.empty() ? std::string() : folder + "/" + fileName; }

Choices RememberedChoices::parse(const std::string& text) {
  Choices choices;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "sound") {
      // An unknown value changes nothing: "sound=on" followed by "sound=loud" stays on, while a
      // later "sound=off" wins.
      if (auto on = word(value, "on", "off")) choices.soundOn = on;
    } else if (key == "screen") {
      if (auto full = word(value, "full", "window")) choices.fullScreen = full;
    } else if (key == "patterns") {
      if (auto on = word(value, "on", "off")) choices.patterns = on;
    }
  }
  return choices;
}

std::string RememberedChoices::format(const Choices& choices) {
  std::string text = "# What the player last chose; the command line overrides it.\n";
  if (choices.soundOn) text += std::string("sound=") + (*choices.soundOn ? "on" : "off") + "\n";
  if (choices.fullScreen) text += std::string("screen=") + (*choices.fullScreen ? "full" : "window") + "\n";
  if (choices.patterns) text += std::string("patterns=") + (*choices.patterns ? "on" : "off") + "\n";
  return text;
}

// A missing, oversized or unopenable file gives no choices, not an error. If the size can't be
// read, file_size returns the largest value, which is over the limit too.
Choices RememberedChoices::load() const {
  if (folder.empty()) return {};
  // A folder of that name opens as a stream and then fails to read.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path(), ignored)) return {};
  // A sane file is a few lines; anything bigger is not ours.
  if (std::filesystem::file_size(path(), ignored) > 4096) return {};
  std::ifstream in(path(), std::ios::binary);
  if (!in) return {};
  std::string text;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return parse(text);
}

void RememberedChoices::stopSaving() {
  std::lock_guard guard(saving);
  savingStopped = true;
}

bool RememberedChoices::save(const Choices& choices) const {
  std::lock_guard guard(saving);
  if (folder.empty() || savingStopped) return false;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string target = path();
  // Sits in the same folder because rename replaces a file in one step only within a file system;
  // the process id keeps two running hosts off the same temporary file.
  const std::string temporary = target + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The data must be on disk before the rename, or a power cut could leave the real name on an
  // incomplete file.
  const bool written = writeAll(fd, format(choices)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace brinzel::host
