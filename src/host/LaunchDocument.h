#pragma once

#include <optional>
#include <string>

namespace brinzel::host {

// Writes the host's seed, sound switch, screen mode ("fullscreen" 1 or 0),
// eel patterns ("patterns" 1 or 0) and frame cap ("maxfps") into the
// "gamedata" element of the game's XML document, adding the element if the
// document has none. Throws std::runtime_error when the document is not
// well-formed XML.
std::string applyGameData(const std::string& xml, std::optional<int> seed, std::optional<int> sfx,
                          std::optional<bool> fullScreen = std::nullopt, std::optional<bool> patterns = std::nullopt,
                          std::optional<int> maxFps = std::nullopt);

// The event log's record of what the game reads from the document, for a
// replay to start from: "game data randomseed=<n> sfx=<n>", read as the game
// reads them (0 and 1 when absent or not integers).
std::string gameDataLine(const std::string& xml);

}  // namespace brinzel::host
