#pragma once

#include <map>
#include <string>
#include <vector>

#include "kestrune/platform/Api.h"

namespace kestrune {

// The localised texts of the host's XML document, keyed by text id. One
// process-wide instance, made by the game thread's set-up.
class I18n {
public:
  static void initialise(platform::BSTR document);
  static void initialise(const std::string& utf8Document);
  static I18n& instance();
  static void destroy();

  explicit I18n(const std::string& utf8Document);
  virtual ~I18n() = default;

  // The text, or "{id}" when there is none.
  std::string lookup(const std::string& id) const;
  // The text with "{0}", "{1}", ... replaced by the arguments, or "[id]".
  std::string format(const std::string& id, const std::vector<std::string>& arguments) const;

private:
  std::map<std::string, std::string> texts;
};

}  // namespace kestrune
