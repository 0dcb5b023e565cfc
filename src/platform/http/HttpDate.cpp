#include <cstdio>
#include <ctime>

#include "kestrune/platform/Http.h"

namespace platform {

std::string HttpDate::format(std::int64_t seconds) {
  // 253402300799: 9999-12-31 23:59:59, the last time four year digits hold.
  if (seconds < 0 || seconds > 253402300799LL) return {};
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (gmtime_r(&time, &parts) == nullptr) return {};
  // Not strftime: its names follow the locale, HTTP's never do.
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[parts.tm_wday], parts.tm_mday,
                months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

}  // namespace platform
