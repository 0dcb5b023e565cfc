#pragma once

#include <map>
#include <string>

namespace brinzel::replay {

// One line of the host's event log: a flat JSON object whose values are
// strings, numbers, true, false or null. Strings are unescaped; other values
// keep their text.
class JsonLine {
public:
  // False with a reason for anything else (nesting, bad escapes, trailing text).
  bool parse(const std::string& line, std::string& reason);

  bool has(const std::string& key) const { return fields.count(key) != 0; }
  // Empty when absent.
  const std::string& get(const std::string& key) const;
  bool isString(const std::string& key) const { return strings.count(key) != 0; }

private:
  std::map<std::string, std::string> fields;
  std::map<std::string, bool> strings;
};

}  // namespace brinzel::replay
