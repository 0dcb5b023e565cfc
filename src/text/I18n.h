#pragma once

#include <map>
#include <string>
#include <vector>

#include "kestrune/platform/Api.h"

namespace kestrune {

// The localised texts of the host's XML document, keyed by text id. One
// process-wide instance, made by the game thread's set-up.
//
// A text that shows a count may come in plural forms: beside the text "id"
// (the general form) the document holds "id#one", "id#few" or "id#many" as
// its language needs them, and the document's "lang" attribute names the
// language whose rule picks the form (PluralRules).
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
  // The form of the text for count, formatted with the count as "{0}"; the
  // general form when the document has no text for the count's form.
  std::string formatCount(const std::string& id, long long count) const;

private:
  std::map<std::string, std::string> texts;
  std::string language;
};

}  // namespace kestrune
