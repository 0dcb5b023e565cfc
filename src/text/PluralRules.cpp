/*
 * Reduces a count to its magnitude, then tests one language after another, each returning its own
 * plural form.
 */
#include "text/PluralRules.h"

namespace kestrune {

std::string_view PluralRules::category(std::string_view language, long long count) {
  // Negating in unsigned arithmetic keeps the smallest long long well defined, as its magnitude
  // does not fit a long long.
  const unsigned long long n =
      count < 0 ? 0ull - static_cast<unsigned long long>(count) : static_cast<unsigned long long>(count);
  const auto millions = [n] { return n != 0 && n % 1000000 == 0; };
  if (language == "en" || language == "de" || language == "sv") return n == 1 ? "one" : "other";
  if (language == "es") return n == 1 ? "one" : millions() ? "many" : "other";
  if (language == "fr") return n <= 1 ? "one" : millions() ? "many" : "other";
  if (language == "pl") {
    if (n == 1) return "one";
    const unsigned long long last = n % 10, lastTwo = n % 100;
    // 22 gives few; 12 fails on its last two digits and gives many.
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return "few";
    return "many";
  }
  return "other";
}

}  // namespace kestrune
