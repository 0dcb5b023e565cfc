#pragma once

#include "kestrune/HostInterface.h"
#include "kestrune/platform/Api.h"

namespace kestrune {

class SoundApi;
class SoundSystemHost;

// The sound library as the game drives it over one game: started once the
// game's window exists, mixed once a tick, stopped at the teardown, all on
// the game thread. The game's own is the process-wide SoundSystem
// (SoundSystemService); a test hands in one that needs no server.
class SoundService {
public:
  virtual ~SoundService() = default;
  // Starts fetching and loading the library; host hears how that went.
  virtual void start(platform::HWND parent, const ServerAccess& access, SoundSystemHost* host) = 0;
  virtual void update() = 0;
  virtual void setSampleVolume(int volume) = 0;
  // What the game's sounds play through; harmless before the library runs.
  virtual SoundApi& api() = 0;
  virtual void stop() = 0;
};

}  // namespace kestrune
