#pragma once

#include <string_view>

namespace kestrune {

// Which plural form a language uses for a whole count: "one", "few", "many"
// or "other", after the usual rules for cardinal numbers (English, German,
// Swedish: one for 1; French: one for 0 and 1; Spanish: one for 1; Polish:
// one for 1, few for 2-4 except 12-14 in the last two digits, many for the
// rest; French and Spanish: many for whole millions). A language without a
// rule here always gives "other".
class PluralRules {
public:
  static std::string_view category(std::string_view language, long long count);
};

}  // namespace kestrune
