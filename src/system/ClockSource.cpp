/*
 * Binds the clock interface to the platform's counters and hands out one shared instance.
 */
#include "system/ClockSource.h"

#include "kestrune/platform/Api.h"

namespace kestrune {
namespace {

class SystemClockSource : public ClockSource {
public:
  std::uint32_t tickCount() override { return platform::tickCount(); }
  bool performanceCounter(std::int64_t& counter) override { return platform::performanceCounter(counter); }
  bool performanceFrequency(std::int64_t& frequency) override { return platform::performanceFrequency(frequency); }
};

}  // namespace

ClockSource& ClockSource::system() {
  // Built on the first call, and only once even if several threads arrive together.
  static SystemClockSource source;
  return source;
}

}  // namespace kestrune
