#pragma once

#include "host/EventLog.h"

namespace brinzel::host {

// While it lives, a display that goes away under the game ends the host
// with one line to the player and one to the event log, after any save of
// the player's choices in progress (the platform then ends the process).
class DisplayLossReport {
public:
  explicit DisplayLossReport(EventLog& log);
  ~DisplayLossReport();
  DisplayLossReport(const DisplayLossReport&) = delete;
  DisplayLossReport& operator=(const DisplayLossReport&) = delete;
};

}  // namespace brinzel::host
