/*
 * Converts in long long and checks the range before narrowing to int, so an empty text, "12x" and
 * 99999999999 all yield nullopt.
 */
#include "host/WholeNumber.h"

#include <exception>

namespace brinzel::host {

std::optional<int> parseWholeNumber(const std::string& text, int minimum, int maximum) {
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (used != text.size() || value < minimum || value > maximum) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace brinzel::host
