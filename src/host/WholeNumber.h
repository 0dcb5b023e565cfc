#pragma once

#include <optional>
#include <string>

namespace brinzel::host {

// The text as a whole number from minimum to maximum: all of it, in decimal
// with an optional sign; nothing when it is not one or out of range.
std::optional<int> parseWholeNumber(const std::string& text, int minimum, int maximum);

}  // namespace brinzel::host
