/*
 * Assembles the whole error text at construction, so message() only returns a stored string.
 */
#include "common/KestruneException.h"

#include <cstring>

namespace kestrune {
namespace {

// Keeps what follows the last slash of either kind: "src/common/Clock.cpp" gives "Clock.cpp", a
// bare "Keyboard" stays whole, and null gives an empty tag.
std::string tagOf(const char* path) {
  if (path == nullptr) return {};
  const char* tag = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') tag = p + 1;
  }
  return tag;
}

std::string prefix(const char* path, int line) { return tagOf(path) + " (line " + std::to_string(line) + ") : "; }

}  // namespace

// Inside the initializer, text is the parameter, which hides the member of that name.
KestruneException::KestruneException(const char* path, int line, const std::string& text)
    : text(prefix(path, line) + text) {}

KestruneException::KestruneException(const char* path, int line, const std::string& text, int value)
    : code(value), text(prefix(path, line) + text + " value = " + std::to_string(value)) {}

KestruneException::KestruneException(const char* path, int line, const std::string& text, const Detail& detail)
    : text(prefix(path, line) + text + " [" + detail.text + "]") {}

}  // namespace kestrune
