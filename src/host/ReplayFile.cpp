/*
 * Reads a recorded game through the play log reader and reduces it to a seed and a list of ticks,
 * turning failures into exceptions that name the file.
 */
#include "host/ReplayFile.h"

#include <fstream>
#include <stdexcept>

#include "replay/PlayLogReader.h"

namespace brinzel::host {

ReplayFile ReplayFile::load(const std::string& path, std::optional<int> seed) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read --replay file " + path);
  replay::RecordedGame game;
  replay::PlayLogReader reader;
  if (!reader.read(in, game)) {
    const replay::PlayLogReader::Error& e = reader.error();
    // The line number is left out when the reader gives none above 0.
    throw std::runtime_error(path + (e.line > 0 ? ":" + std::to_string(e.line) : std::string()) + ": " + e.reason);
  }
  // A seed passed in wins over the recorded one.
  if (!seed) seed = game.seed;
  if (!seed) throw std::runtime_error(path + ": the recording has no game data line with its seed; give --seed");
  ReplayFile file;
  file.seed = *seed;
  file.ticks.reserve(game.samples.size());
  for (const replay::PlaySample& s : game.samples) file.ticks.push_back({s.x, s.y, s.buttons});
  return file;
}

}  // namespace brinzel::host
