#pragma once

#include <string>

namespace kestrune {

// The "gamedata" settings of the host's XML document.
struct GameData {
  int seed = 0;
  bool soundOn = true;
  // "fullscreen" = 1: open the viewport in full screen (a standalone host's
  // remembered choice).
  bool fullScreen = false;
  // "patterns" = 1: the eel's colours carry patterns from the start.
  bool patterns = false;
  // "maxfps": frames a second at most where the display's swap does not
  // wait for its refresh; 0: as many as the machine draws.
  int maxFps = 60;

  // Keeps the defaults for what the document lacks or cannot say.
  static GameData read(const std::string& xml);
};

}  // namespace kestrune
