#pragma once

#include <string>

namespace kestrune {

// The "gamedata" settings of the host's XML document.
struct GameData {
  int seed = 0;
  bool soundOn = true;

  // Keeps the defaults for what the document lacks or cannot say.
  static GameData read(const std::string& xml);
};

}  // namespace kestrune
