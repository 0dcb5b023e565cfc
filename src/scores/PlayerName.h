#pragma once

#include <string>

namespace brinzel::scores {

// A player's name as a score is filed under: 1 to 24 printable characters
// of UTF-8, stored as given. Wherever it is shown it is escaped for there.
class PlayerName {
public:
  static constexpr std::size_t maxCharacters = 24;
  static constexpr const char* anonymous = "anonymous";

  // False with a reason for an empty or long name, bad UTF-8 or a control character.
  static bool valid(const std::string& name, std::string& reason);
  static std::string escapeHtml(const std::string& text);
};

}  // namespace brinzel::scores
