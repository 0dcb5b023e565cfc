#pragma once

#include <istream>
#include <string>

#include "replay/RecordedGame.h"

namespace brinzel::replay {

// Reads a recorded game from a host event log (JSON lines as --events writes
// them) or from bare "playData" texts, one a line; the two may mix. Blank
// lines and other events are skipped.
class PlayLogReader {
public:
  struct Error {
    int line = 0;  // 1-based; 0 when the input as a whole is at fault
    std::string reason;
  };

  bool read(std::istream& in, RecordedGame& game);
  bool read(const std::string& text, RecordedGame& game);
  const Error& error() const { return failure; }

private:
  bool line(const std::string& text, RecordedGame& game);
  bool playData(const std::string& text, RecordedGame& game);
  bool samples(const std::string& body, RecordedGame& game);
  bool fail(const std::string& reason);

  Error failure;
  int number = 0;
  bool over = false;  // the game's end or a quit was reported
  bool started = false;
  long long lastX = 0;
  long long lastY = 0;
};

}  // namespace brinzel::replay
