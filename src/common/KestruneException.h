#pragma once

#include <string>

namespace kestrune {

// The one failure type of the engine and the game. The message names the
// raising unit and line, optionally followed by a value or a detail.
class KestruneException {
public:
  struct Detail {
    std::string text;
  };

  KestruneException(const char* path, int line, const std::string& text);
  KestruneException(const char* path, int line, const std::string& text, int value);
  KestruneException(const char* path, int line, const std::string& text, const Detail& detail);
  virtual ~KestruneException() = default;

  virtual std::string message() const { return text; }
  virtual int value() const { return code; }

private:
  int code = 0;
  std::string text;
};

}  // namespace kestrune
