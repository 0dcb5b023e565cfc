/*
 * Ties the platform's display-loss handler to this object's lifetime.
 */
#include "host/DisplayLossReport.h"

#include <iostream>

#include "host/RememberedChoices.h"
#include "kestrune/platform/SdlWindow.h"

namespace brinzel::host {

DisplayLossReport::DisplayLossReport(EventLog& log) {
  // The handler holds log by reference, so the log must outlive this object.
  platform::setDisplayLostHandler([&log](const std::string& why) {
    // Saving is stopped before anything is reported.
    RememberedChoices::stopSaving();
    log.host("display lost: " + why);
    std::cerr << "brinzel: the display went away (" << why << "); the game stopped" << std::endl;
  });
}

DisplayLossReport::~DisplayLossReport() { platform::setDisplayLostHandler(nullptr); }

}  // namespace brinzel::host
